/*
 * Checks that one component class can stand for a family of registered types, one per row of a key
 * table. The probe supplies a type name and a description for a given row, and the registry is
 * expected to hold one type for each row, in table order. The test then creates an object of each
 * type by its description, sets its one field and invokes its operation by name. That shows that
 * each instance stays tied to the row its type was made from.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenWorld.hpp"
#include "game/profile/Keys.hpp"
#include "runtime/core/Component.hpp"
#include "runtime/core/GameObject.hpp"
#include "runtime/core/Runtime.hpp"
#include "runtime/core/TypeTable.hpp"

namespace game {
namespace {

// One class under eleven type names, one per control of the layout key table, each with its
// own control field: the shape of the layout handles and appliers.
class LayoutFamilyProbe : public sl::Component {
public:
    // The rows the family is built from. The number and order of the registered types follow this
    // table, which the test below relies on when it pairs types[i] with kLayout[i].
    static constexpr const auto& kRows = keys::kLayout;

    explicit LayoutFamilyProbe(const keys::LayoutKeys& keys) : keys_(keys) {}

    sl::Ref<sl::GameObject> control;  // named after the control in each type

    const keys::LayoutKeys& keys() const { return keys_; }

    // The name must differ between rows, since the registry looks types up by it. The handle makes
    // it unique and the suffix sets it apart from other types built on the same handle.
    static std::string typeName(const keys::LayoutKeys& row) {
        return std::string(row.handle) + "_FamilyProbe";
    }
    // Runs per row, so the same C++ member appears under a different field name in each type. The
    // operation reads its key through keys(), and so writes the flag of the instance's own row.
    static void describe(sl::TypeTable<LayoutFamilyProbe>& t, const keys::LayoutKeys& row) {
        t.field(std::string(row.handle), &LayoutFamilyProbe::control, sl::kRequired);
        t.operation("StoreFlag", [](LayoutFamilyProbe& p) {
            p.store().setString(p.keys().flag, keys::kLayoutCustomized);
        });
    }

private:
    // A reference and not a copy: the row must outlive the component, which holds for the static
    // key table.
    const keys::LayoutKeys& keys_;
};

TEST(TypeFamilyTest, OneClassRegistersATypeNamePerRowOfTheKeyTable) {
    const std::vector<const sl::TypeInfo*>& types = sl::typesOf<LayoutFamilyProbe>();
    ASSERT_EQ(types.size(), keys::kLayout.size());
    // Registered once: a second call hands out the same descriptions.
    EXPECT_EQ(&sl::typesOf<LayoutFamilyProbe>(), &types);

    screen_test::ScreenWorld world;
    world.addScene("Scene", [](sl::Runtime&, sl::Scene&) {});
    sl::Runtime& rt = world.start();
    for (std::size_t i = 0; i < types.size(); ++i) {
        const keys::LayoutKeys& row = keys::kLayout[i];
        SCOPED_TRACE(row.handle);
        const sl::TypeInfo* type =
            sl::TypeRegistry::global().find(LayoutFamilyProbe::typeName(row));
        ASSERT_EQ(type, types[i]);
        ASSERT_EQ(type->fields.size(), 1u);
        EXPECT_EQ(type->fields[0].name, row.handle);
        EXPECT_EQ(type->fields[0].flags, sl::kRequired);

        sl::GameObject& object = rt.createObject(std::string(row.handle));
        // addComponent with a type description returns the base component, so a cast is needed.
        // The checks that follow confirm that the instance reports this very type and row.
        auto* probe = static_cast<LayoutFamilyProbe*>(object.addComponent(*type));
        EXPECT_EQ(&probe->type(), type);
        // Addresses are compared, not contents, to prove that the component refers to the table's
        // own row.
        EXPECT_EQ(&probe->keys(), &row);
        ASSERT_TRUE(type->fields[0].set(*probe, sl::Ref<sl::GameObject>(&object)));
        EXPECT_EQ(probe->control.get(), &object);
        ASSERT_TRUE(rt.invoke(*probe, "StoreFlag"));
        EXPECT_EQ(world.store.getString(row.flag, ""), "true");
    }
}

}  // namespace
}  // namespace game
