#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "materials/materials.hpp"
#include "model/element_context.hpp"

namespace {

using Context = const ElementContext&;
using Shell = const ShellContext&;
using Frame = const FrameContext&;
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
static_assert(writable<decltype(std::declval<Shell>().own.kcas(1, 1))>);
static_assert(writable<decltype(std::declval<Frame>().own.hisp1(1, 1, 1))>);

// Each family's context holds its own slots only: a shell routine cannot name a frame slot, nor a
// frame routine a shell slot, nor a kernel of both families either.
template <class C>
concept names_fpor = requires(C c) { c.own.fpor(1); };
template <class C>
concept names_fcas = requires(C c) { c.own.fcas(1); };
template <class C>
concept names_own = requires(C c) { c.own; };
static_assert(names_fcas<Shell> && !names_fpor<Shell>);
static_assert(names_fpor<Frame> && !names_fcas<Frame>);
static_assert(!names_own<Context>);
// The slots hand out bounded views, no plain pointer.
template <class C>
concept gives_pointer = requires(C c) { c.own.fcas.data(); } || requires(C c) { c.own.kcas.data(); };
static_assert(!gives_pointer<Shell>);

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
    const ShellContext s(*c);
    const FrameContext f(*c);
    s.own.kcas(70, 1) = 1.5;
    s.own.fcas(2) = 2.5;
    f.own.fpor(5) = 3.5;
    s.own.qcas(7, 10) = 4.5;
    s.own.hisc1(2, 9, 3) = 5.5;
    f.own.eref_p(1, 2, 3, 6) = 6.5;
    EXPECT_EQ(c->pw().kcas(70, 1), 1.5);
    EXPECT_EQ(c->sel.fcas(2, 2), 2.5);
    EXPECT_EQ(c->frm.fpor(5, 2), 3.5);
    EXPECT_EQ(c->sel.qcas(2, 7, 10), 4.5);
    EXPECT_EQ(c->mat.hisc1(2, 2, 9, 3), 5.5);
    EXPECT_EQ(c->mat.eref_p(2, 1, 2, 3, 6), 6.5);
    // The views are the element's entries and no more: the block of the work area, fpor(:, 2).
    const SlotSpan k = s.own.kcas.span();
    EXPECT_EQ(&k[0], c->pw().kcas.data());
    EXPECT_EQ(k.size(), 70u * 70u);
    const SlotSpan p = f.own.fpor.span();
    EXPECT_EQ(&p[0], &c->frm.fpor(1, 2));
    EXPECT_EQ(p.size(), 5u);
    double sum = 0;
    for (double v : c->sel.fcas.raw()) sum += v;
    EXPECT_EQ(sum, 2.5);
}

#ifdef FORT_BOUNDS_CHECK
// An index past the element's entries stops the program instead of writing the next element's.
TEST(ElementContextDeathTest, ViewsStopAtTheElementsEnd) {
    auto c = std::make_unique<Ctx>();
    c->frm.fpor.allocate(5, 4);
    c->pw().iel = 2;
    const FrameContext f(*c);
    const SlotSpan p = f.own.fpor.span();
    EXPECT_DEATH(p[5] = 1.0, "out of bounds");
    EXPECT_DEATH(p.sub(3, 3), "out of bounds");
}
#endif

// A material point of another element than the context's is refused: its history is not the
// context's to write.
TEST(ElementContext, MaterialPointOfAnotherElementIsRefused) {
    auto c = std::make_unique<Ctx>();
    c->pw().iel = 1;
    const ShellContext s(*c);
    const FrameContext f(*c);
    const double green[6] = {};
    EXPECT_THROW(materials::evaluate_shell_point(s, 2, 1, 1, 1, 0.0, green), std::logic_error);
    EXPECT_THROW(materials::evaluate_frame_point(f, 3, 1, 1, 1, 0.0, green), std::logic_error);
}
