/*
 * Checks the table a component type fills in through its static describe function: fields and
 * operations are found by name through typeOf, then read, written or invoked on an instance. The
 * probe registers one entry or more in each supported form, inherits a counter from a base class
 * and notes calls in a list, so a test can tell which member really ran. The enum's names come
 * from a specialization that has to sit in sl itself, which is why the unnamed namespace is closed
 * around it and opened again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Component.hpp"
#include "runtime/core/TypeTable.hpp"

namespace sl {
namespace {

enum class TypeTableTestMood { Calm, Angry, Asleep };

}  // namespace

template <>
struct EnumNames<TypeTableTestMood> {
    // Position follows the enumerator's value: Asleep is 2 and names[2] is "asleep". A change in
    // the order of one needs the same change in the other.
    static constexpr std::array<std::string_view, 3> names{"calm", "angry", "asleep"};
};

namespace {

class TypeTableTestBase : public Component {
public:
    int baseCount = 0;
    void Reset() { baseCount = 0; }
};

// Registers through every form: table rows, functions and an enum.
class TypeTableTestProbe : public TypeTableTestBase {
public:
    static constexpr std::string_view kTypeName = "TypeTableTestProbe";
    Ref<GameObject> left, right;
    // Only the middle element is registered, as "y"; its neighbours are there to show a write that
    // strays.
    std::array<float, 3> at{};
    TypeTableTestMood mood = TypeTableTestMood::Calm;
    std::vector<std::string> heard;

    void Open() { heard.push_back("Open"); }
    void Shut() { heard.push_back("Shut"); }

    static void describe(TypeTable<TypeTableTestProbe>& t) {
        // The flags argument holds for both rows of the call, so left and right are required,
        // while the baseCount row below passes none and gets 0.
        t.fields<Ref<GameObject>>(
            {{"left", &TypeTableTestProbe::left}, {"right", &TypeTableTestProbe::right}},
            kRequired);
        t.fields<int>({{"baseCount", &TypeTableTestBase::baseCount}});
        t.field<float>(
            "y", [](const TypeTableTestProbe& p) { return p.at[1]; },
            [](TypeTableTestProbe& p, float v) { p.at[1] = v; });
        t.field("mood", &TypeTableTestProbe::mood);
        t.operations({{"Open", &TypeTableTestProbe::Open},
                      {"Shut", &TypeTableTestProbe::Shut},
                      {"Reset", &TypeTableTestBase::Reset}});
        t.operation("Wave", [](TypeTableTestProbe& p) { p.heard.push_back("Wave"); });
        t.operation<std::string>("Say", [](TypeTableTestProbe& p, const std::string& text) {
            p.heard.push_back("Say " + text);
        });
        t.operation<int>("Add", [](TypeTableTestProbe& p, int n) { p.baseCount += n; });
    }
};

TypeTableTestProbe make() {
    return TypeTableTestProbe();
}

TEST(TypeTableTest, TableRowsRegisterFieldsAndOperationsInOrder) {
    const TypeInfo& type = typeOf<TypeTableTestProbe>();
    std::vector<std::string> fields;
    for (const Field& f : type.fields) fields.push_back(f.name);
    EXPECT_THAT(fields, testing::ElementsAre("left", "right", "baseCount", "y", "mood"));
    EXPECT_EQ(type.findField("left")->flags, kRequired);
    EXPECT_EQ(type.findField("baseCount")->flags, 0u);
    EXPECT_EQ(type.findField("right")->type.kind, ValueKind::Object);

    std::vector<std::string> ops;
    for (const Operation& op : type.operations) ops.push_back(op.name);
    EXPECT_THAT(ops, testing::ElementsAre("Open", "Shut", "Reset", "Wave", "Say", "Add"));

    auto c = type.create();
    auto& p = static_cast<TypeTableTestProbe&>(*c);
    ASSERT_TRUE(type.findField("baseCount")->set(p, 5));
    type.findOperation("Open", ValueKind::None)->invoke(p, {});
    type.findOperation("Wave", ValueKind::None)->invoke(p, {});
    type.findOperation("Say", ValueKind::String)->invoke(p, std::string("hi"));
    type.findOperation("Add", ValueKind::Int)->invoke(p, 2);
    // The 5 set through the field plus the 2 passed to Add.
    EXPECT_EQ(p.baseCount, 7);
    type.findOperation("Reset", ValueKind::None)->invoke(p, {});
    EXPECT_EQ(p.baseCount, 0);
    // Reset and Add change only the counter, and Shut is never invoked, so three entries are
    // expected from five calls.
    EXPECT_THAT(p.heard, testing::ElementsAre("Open", "Wave", "Say hi"));
}

TEST(TypeTableTest, FieldThroughFunctionsReadsAndWritesItsPartOnly) {
    const Field& y = *typeOf<TypeTableTestProbe>().findField("y");
    EXPECT_EQ(y.type.kind, ValueKind::Float);
    TypeTableTestProbe p = make();
    p.at = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(*y.get(p).as<float>(), 2.0f);
    EXPECT_TRUE(y.set(p, 7.5f));
    EXPECT_TRUE(y.set(p, 8));  // an int is a float too, as for member fields
    EXPECT_FALSE(y.set(p, std::string("far")));
    // The 8 replaced the 7.5, and the refused string left it in place.
    EXPECT_EQ(p.at, (std::array<float, 3>{1.0f, 8.0f, 3.0f}));
}

TEST(TypeTableTest, EnumFieldTakesExactlyItsNames) {
    const Field& mood = *typeOf<TypeTableTestProbe>().findField("mood");
    EXPECT_EQ(mood.type.kind, ValueKind::String);
    EXPECT_THAT(mood.type.choices, testing::ElementsAre("calm", "angry", "asleep"));
    TypeTableTestProbe p = make();
    EXPECT_EQ(*mood.get(p).as<std::string>(), "calm");

    struct Case {
        Value value;
        bool accepted;
        TypeTableTestMood after;
    };
    const std::vector<Case> cases{
        {std::string("asleep"), true, TypeTableTestMood::Asleep},
        {std::string("Angry"), false, TypeTableTestMood::Asleep},  // names are case-sensitive
        {std::string(""), false, TypeTableTestMood::Asleep},
        {1, false, TypeTableTestMood::Asleep},
        {std::string("angry"), true, TypeTableTestMood::Angry},
    };
    // The rows share one probe and run in order, so a refused value must leave what the last
    // accepted one set: "Angry" still finds Asleep from the first row.
    for (const Case& c : cases) {
        EXPECT_EQ(mood.set(p, c.value), c.accepted) << mood.get(p).as<std::string>();
        EXPECT_EQ(p.mood, c.after);
    }
    // 7 lies past the three names and must give an empty name instead of an index beyond the
    // array.
    EXPECT_EQ(enumName(static_cast<TypeTableTestMood>(7)), "");
}

}  // namespace
}  // namespace sl
