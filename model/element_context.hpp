// What one element computation may read and what it may write, as types. The element routines
// (elcas, elport) and every kernel they call take an ElementContext: the model, the driver's
// vectors and constants, the section tables, the material tables and the element states are
// const; the writable state is the calling thread's work area and the slots of the element in
// hand (its stiffness block and force vector, its gathered parameters, its point histories). A
// line in a kernel that writes anything else does not compile.
//
// An ElementContext is made from the run's Ctx: the element pass makes one per element; a routine
// outside the pass (set-up integrals, stress recovery, tests) passes its Ctx and gets one for the
// element c.pw().iel on the calling thread's work area.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "model/context.hpp"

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
    // Address of the element's first entry (arrays whose element index is the last: the element's
    // entries are contiguous from there).
    double* data() const
        requires(!ElementFirst)
    {
        const long ne = a_->extent(R);
        return ne == 0 ? a_->data() : a_->data() + static_cast<std::size_t>(e_ - 1) * (a_->size() / static_cast<std::size_t>(ne));
    }

private:
    Array* a_;
    int e_;
};

// The writable slots of element e: a shell element's (kcas .. eref_c) or a frame element's (kpor ..
// eref_p); a shell routine uses the first group, a frame routine the second. The tangents kcas
// and kpor are full blocks of the work area (PointWork::kcas, kpor): the element routine adds
// into one, and the element pass keeps its upper triangle as the element's stored tangent after
// the call.
struct ElementSlots {
    using Last2 = ElementSlice<2, false>;
    using Last3 = ElementSlice<3, false>;
    using First3 = ElementSlice<3, true>;
    using First4 = ElementSlice<4, true>;
    using First5 = ElementSlice<5, true>;
    ElementSlots(Ctx& c, PointWork& w, int e);
    int element() const { return e_; }

    // ---- shell element e
    fort::FFixed<double, 70, 70>& kcas;        // (70, 70): tangent, full; the work area's block,
                                               // whose upper triangle the element pass stores
    Last2 fcas;                                // (70): internal plus inertia and damping force
    First3 xcasc, qcas, qncas, rncas;          // (7, 10): gathered parameters
    First4 hisc1, hisc2, dano;                 // (maxcam, 10, ng3): point histories
    First5 eref_c;                             // (maxcam, 10, ng3, 6)
    // ---- frame element e
    fort::Arr2<double>& kpor;                  // (N, N): tangent, full; the work area's block,
                                               // whose upper triangle the element pass stores
    Last2 fpor, fpor2;                         // (N): force, its stress part
    First3 xpc, qpor, qnpor, rnpor;            // (ndofp, notp): gathered parameters
    First4 hisp1, hisp2;                       // (maxtri, ng1, npga): point histories
    First5 eref_p;                             // (maxtri, ng1, npga, 6)

private:
    int e_;
};

struct ElementContext {
    // The element of c.pw().iel on the calling thread's work area; not explicit, so that a routine
    // outside the pass calls a kernel with its Ctx.
    ElementContext(Ctx& c);
    // Element e on the work area w.
    ElementContext(Ctx& c, PointWork& w, int e);

    // ---- read only
    const model::ModelState& mdl;
    const driver::DriverState& drv;
    const shellsec::ShellSectionState& scs;
    const framesec::FrameSectionState& fcs;
    const shellel::ShellElementState& sel;
    const frameel::FrameElementState& frm;
    const materials::MaterialState& mat;

    // ---- writable: the work area and the element's own slots
    PointWork& work;
    ElementSlots own;
    PointWork& pw() const { return work; }

    // A stop of the element computation: its lines (unit, text) are written and the run stops
    // (inside a parallel region the lines go with the stop and the pass writes them after it).
    [[noreturn]] void stop_with_lines(std::vector<std::pair<int, std::string>> lines, fort::FatalStop stop) const;
    // The same for a stop whose message is also its one line in saida (as model::stop_run).
    [[noreturn]] void stop_run(const std::string& msg) const;

private:
    fort::Io* io_;
};
