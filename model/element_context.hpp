// What one element computation may read and what it may write, as types. The element routines
// (elcas, elport) and every kernel they call take a context: the model, the driver's vectors and
// constants, the section tables, the material tables and the element states are const; the
// writable state is the calling thread's work area and the slots of the element in hand (its
// stiffness block and force vector, its gathered parameters, its point histories), handed out as
// views bounded to that element. A shell routine's context (ShellContext) holds only the shell
// slots, a frame routine's (FrameContext) only the frame slots. A line in a kernel that writes
// anything else does not compile.
//
// A context is made from the run's Ctx: the element pass makes one per element; a routine outside
// the pass (set-up integrals, stress recovery, tests) passes its Ctx and gets one for the element
// c.pw().iel on the calling thread's work area.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "model/context.hpp"

// A bounded run of entries of one element, indexed from 0 like the pointer it stands for: an
// index or a sub-run outside the run stops the program in checked builds.
class SlotSpan {
public:
    SlotSpan(double* p, std::size_t n) : p_(p), n_(n) {}
    double& operator[](std::size_t i) const {
#ifdef FORT_BOUNDS_CHECK
        if (i >= n_) fort::bounds_fail(1, static_cast<long>(i) + 1, static_cast<long>(n_));
#endif
        return p_[i];
    }
    std::size_t size() const { return n_; }
    // Entries off .. off + n - 1.
    SlotSpan sub(std::size_t off, std::size_t n) const {
#ifdef FORT_BOUNDS_CHECK
        if (off + n > n_) fort::bounds_fail(1, static_cast<long>(off + n), static_cast<long>(n_));
#endif
        return {p_ + off, n};
    }

private:
    double* p_;
    std::size_t n_;
};

// One element's slice of a per-element array, writable: the element index is fixed when the
// slice is made, the other indices are given in their order. ElementFirst: the element index is
// the array's first (arrays (nel, ...)); otherwise its last (arrays (..., nel)).
template <int R, bool ElementFirst>
class ElementSlice {
public:
    using Array = fort::FArray<double, R>;
    ElementSlice(Array& a, int e) : a_(&a), e_(e) {}
    template <class... I>
    double& operator()(I... i) const {
        if constexpr (ElementFirst)
            return (*a_)(e_, i...);
        else
            return (*a_)(i..., e_);
    }
    long extent(int dim) const { return a_->extent(dim); }
    // The element's entries, contiguous where the element index is the last.
    SlotSpan span() const
        requires(!ElementFirst)
    {
        const long ne = a_->extent(R);
        if (ne == 0) return {a_->data(), 0};
        const std::size_t n = a_->size() / static_cast<std::size_t>(ne);
        return {a_->data() + static_cast<std::size_t>(e_ - 1) * n, n};
    }

private:
    Array* a_;
    int e_;
};

// A full tangent block of the work area (PointWork::kcas, kpor), column-major: entry (i, j) and the
// whole block as a bounded run.
template <class Block>
class TangentBlock {
public:
    explicit TangentBlock(Block& b) : b_(&b) {}
    double& operator()(long i, long j) const { return (*b_)(i, j); }
    long extent(int dim) const { return b_->extent(dim); }
    SlotSpan span() const { return {b_->data(), b_->size()}; }

private:
    Block* b_;
};

// The six reference strain components of one material point of the element in hand, (j) for j = 1 .. 6.
class PointStrain {
public:
    PointStrain(ElementSlice<5, true> eref, int i2, int i3, int i4) : eref_(eref), i2_(i2), i3_(i3), i4_(i4) {}
    double& operator()(int j) const { return eref_(i2_, i3_, i4_, j); }

private:
    ElementSlice<5, true> eref_;
    int i2_, i3_, i4_;
};

// The writable slots of shell element e (kcas .. eref_c). The tangent kcas is the full
// block of the work area (PointWork::kcas): the element routine adds into it, and the element pass
// keeps its upper triangle as the element's stored tangent after the call.
struct ShellSlots {
    ShellSlots(Ctx& c, PointWork& w, int e);
    int element() const { return e_; }

    TangentBlock<fort::FFixed<double, 70, 70>> kcas;  // (70, 70): tangent, full
    ElementSlice<2, false> fcas;                        // (70): internal plus inertia and damping force
    ElementSlice<3, true> xcasc, qcas, qncas, rncas;    // (7, 10): gathered parameters
    ElementSlice<4, true> hisc1, hisc2, dano;           // (maxcam, 10, ng3): point histories
    ElementSlice<5, true> eref_c;                       // (maxcam, 10, ng3, 6)
    ElementSlice<5, true> epn_c;                        // (maxcam, 10, ng3, 18): plastic strain at the step's start, then the strains of the sub-steps
    ElementSlice<4, true> alfn_c, passo_c;              // (maxcam, 10, ng3): its accumulated plastic strain, its step

private:
    int e_;
};

// The writable slots of frame element e (kpor .. eref_p); kpor is the work area's full block
// PointWork::kpor, stored by the element pass as kcas is.
struct FrameSlots {
    FrameSlots(Ctx& c, PointWork& w, int e);
    int element() const { return e_; }

    TangentBlock<fort::Arr2<double>> kpor;            // (N, N): tangent, full
    ElementSlice<2, false> fpor, fpor2;               // (N): force, its stress part
    ElementSlice<3, true> xpc, qpor, qnpor, rnpor;    // (ndofp, notp): gathered parameters
    ElementSlice<4, true> hisp1, hisp2;               // (maxtri, ng1, npga): point histories
    ElementSlice<5, true> eref_p;                     // (maxtri, ng1, npga, 6)
    ElementSlice<5, true> epn_p;                      // (maxtri, ng1, npga, 6): plastic strain at the step's start
    ElementSlice<4, true> alfn_p, passo_p;            // (maxtri, ng1, npga): its accumulated plastic strain, its step

private:
    int e_;
};

// What every kernel may use: the shared tables read-only, the calling thread's work area. A kernel
// of both families (the material laws, the rotations) takes this; a shell routine takes a
// ShellContext and a frame routine a FrameContext, which add the slots of their element, so that a
// routine of one family cannot name a slot of the other.
struct ElementContext {
    // The calling thread's work area; not explicit, so that a routine outside the pass calls a
    // kernel with its Ctx.
    ElementContext(Ctx& c);
    ElementContext(Ctx& c, PointWork& w);

    // ---- read only
    const model::ModelState& mdl;
    const driver::DriverState& drv;
    const shellsec::ShellSectionState& scs;
    const framesec::FrameSectionState& fcs;
    const shellel::ShellElementState& sel;
    const frameel::FrameElementState& frm;
    const materials::MaterialState& mat;

    // ---- writable: the work area
    PointWork& work;
    PointWork& pw() const { return work; }

    // A stop of the element computation: its lines (unit, text) are written and the run stops
    // (inside a parallel region the lines go with the stop and the pass writes them after it).
    [[noreturn]] void stop_with_lines(std::vector<std::pair<int, std::string>> lines, fort::FatalStop stop) const;
    // The same for a stop whose message is also its one line in saida (as model::stop_run).
    [[noreturn]] void stop_run(const std::string& msg) const;

private:
    fort::Io* io_;
};

// A shell element computation: the element of c.pw().iel on the calling thread's work area, or
// element e on the work area w.
struct ShellContext : ElementContext {
    ShellContext(Ctx& c);
    ShellContext(Ctx& c, PointWork& w, int e);
    ShellSlots own;
};

// A frame element computation, likewise.
struct FrameContext : ElementContext {
    FrameContext(Ctx& c);
    FrameContext(Ctx& c, PointWork& w, int e);
    FrameSlots own;
};
