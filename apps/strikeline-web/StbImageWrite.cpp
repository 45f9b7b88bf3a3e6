// The desktop links Debian's libstb; the page compiles the one part of it the client uses.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
