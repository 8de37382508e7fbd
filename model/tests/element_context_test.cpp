#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "materials/materials.hpp"
#include "model/element_context.hpp"

namespace {

using Context = const ElementContext&;
template <class T>
constexpr bool writable = !std::is_const_v<std::remove_reference_t<T>>;

// What an element computation may write, checked by type: the shared tables are const, the work
// area and the element's own slots are not.
static_assert(!writable<decltype(std::declval<Context>().mdl)>);
static_assert(!writable<decltype(std::declval<Context>().drv)>);
static_assert(!writable<decltype(std::declval<Context>().scs)>);
static_assert(!writable<decltype(std::declval<Context>().fcs)>);
static_assert(!writable<decltype(std::declval<Context>().mat.hisc1(1, 1, 1, 1))>);
static_assert(!writable<decltype(std::declval<Context>().sel.kcas(1, 1, 1))>);
static_assert(!writable<decltype(std::declval<Context>().frm.kpor(1, 1, 1))>);
static_assert(!std::is_lvalue_reference_v<decltype(std::declval<Context>().mdl.nodpos(1, 1))>);  // a value, no entry
static_assert(writable<decltype(std::declval<Context>().pw())>);
static_assert(writable<decltype(std::declval<Context>().own.kcas(1, 1))>);
static_assert(writable<decltype(std::declval<Context>().own.hisp1(1, 1, 1))>);

}  // namespace

// The own slots of element 2 are element 2's entries of the shared arrays, and no other's; its
// tangent is the full block of the work area it is computed on.
TEST(ElementContext, OwnSlotsAreTheElementsEntries) {
    auto c = std::make_unique<Ctx>();
    c->sel.fcas.allocate(3, 4);
    c->frm.fpor.allocate(5, 4);
    c->sel.qcas.allocate(4, 7, 10);
    c->mat.hisc1.allocate(4, 2, 10, 3);
    c->mat.eref_p.allocate(4, 2, 3, 4, 6);
    c->pw().iel = 2;
    const ElementContext x(*c);
    x.own.kcas(70, 1) = 1.5;
    x.own.fcas(2) = 2.5;
    x.own.fpor(5) = 3.5;
    x.own.qcas(7, 10) = 4.5;
    x.own.hisc1(2, 9, 3) = 5.5;
    x.own.eref_p(1, 2, 3, 6) = 6.5;
    EXPECT_EQ(c->pw().kcas(70, 1), 1.5);
    EXPECT_EQ(c->sel.fcas(2, 2), 2.5);
    EXPECT_EQ(c->frm.fpor(5, 2), 3.5);
    EXPECT_EQ(c->sel.qcas(2, 7, 10), 4.5);
    EXPECT_EQ(c->mat.hisc1(2, 2, 9, 3), 5.5);
    EXPECT_EQ(c->mat.eref_p(2, 1, 2, 3, 6), 6.5);
    EXPECT_EQ(x.own.kcas.data(), c->pw().kcas.data());
    EXPECT_EQ(x.own.fpor.data(), &c->frm.fpor(1, 2));
    double sum = 0;
    for (double v : c->sel.fcas.raw()) sum += v;
    EXPECT_EQ(sum, 2.5);
}

// A material point of another element than the context's is refused: its history is not the
// context's to write.
TEST(ElementContext, MaterialPointOfAnotherElementIsRefused) {
    auto c = std::make_unique<Ctx>();
    c->pw().iel = 1;
    const ElementContext x(*c);
    const double green[6] = {};
    EXPECT_THROW(materials::evaluate_shell_point(x, 2, 1, 1, 1, 0.0, green), std::logic_error);
    EXPECT_THROW(materials::evaluate_frame_point(x, 3, 1, 1, 1, 0.0, green), std::logic_error);
}
