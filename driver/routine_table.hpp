// The one table of routines that the time integration and the output steps call through plain
// function pointers, so that the driver does not depend on which element, joint and result
// routines a build has: the program installs the real ones (driver::install_program_routines), tests
// install their own. Every routine takes the run's storage, but for the element routines and the
// reference geometry kernels, which take the context of one element computation of their family
// (ShellContext, FrameContext, model/element_context.hpp: the shared tables read-only, the work
// area and the element's own slots writable); the current element iel, node and item are set by the caller as stated at each
// slot.
//
// A family is installed in one place: its own install function below (defined in the family's
// folder) fills its member of the table, e.g. t.shell = {massc, jac0c, elcas, tsaic}. A model
// whose elements, joints or result files need a family with an empty slot stops before its first
// load stage (driver::check_routines_present), naming the missing routines.
#pragma once

struct Ctx;
struct ShellContext;
struct FrameContext;

namespace driver {

// Shell elements (elements/shell/). Fills c.sel; the point work is the calling thread's c.pw()
// (for jac0c and elcas the context's work area).
struct ShellRoutines {
    // Mass matrix of element iel into c.sel.mlc(:, :, iel), which c.sel.mcasca reads; may change the
    // current-point variables, which its caller sets again. Called once per element before the first stage.
    void (*massc)(Ctx&) = nullptr;
    // Reference and current geometry of the current point of element iel (reads iel, imat, itec, zt,
    // sf, dsf; leaves tang, base3, base0, wkc1/wkc2, jac3, detj0, detj).
    void (*jac0c)(const ShellContext&) = nullptr;
    // Element iel for one Newton pass: ADDS its tangent into its slot kcas (the full 70 x 70 block
    // own.kcas of the work area) and its force into fcas(:, iel), 70 rows node-major; the element
    // pass clears both just before the call, calls it once per element and pass, and stores the
    // block's upper triangle as the element's tangent after it. Rotates its skew-support nodes with
    // driver::skew_element_shell (driver/skew.hpp).
    void (*elcas)(const ShellContext&) = nullptr;
    // Output step: shell stresses and resultants of every element into c.out.sig*, forc*, momc*.
    void (*tsaic)(Ctx&) = nullptr;
};

// Frame elements (elements/frame/). Fills c.frm; the point work is the calling thread's c.pw().
struct FrameRoutines {
    // Mass matrix of element iel into c.frm.mep(:, :, iel) (and mlp); leaves iel unchanged.
    void (*massp)(Ctx&) = nullptr;
    // Reference geometry of the current section point of element iel (leaves base3, base0, jac3,
    // detj0, jaxis, tptp, itsec).
    void (*jac0p)(const FrameContext&) = nullptr;
    // Element iel for one Newton pass: ADDS into its slots kpor (the full N x N block own.kpor of
    // the work area) and fpor(:, iel) (N = ndofp notp rows node-major), cleared by the element
    // pass just before the call; the pass stores the block's upper triangle as the element's
    // tangent after it. Rotates its skew-support nodes with driver::skew_element_frame.
    void (*elport)(const FrameContext&) = nullptr;
    // Output step: stress resultants of every frame element at its stations into c.out.esfp
    // (clears it first; the point contributions are esfpac's).
    void (*tsaip)(Ctx&) = nullptr;
};

// Joints between frame elements (elements/joints/). Fills c.jnt.
struct JointRoutines {
    // Joint item j of node n: angle, spring update, item force and tangent (kept in the item's
    // block for monlig). Called by the element pass for every item, after the frame elements.
    void (*ligang)(Ctx&, int n, int j) = nullptr;
    // Adds the force of item j of node n into fint and its tangent into the node's row block
    // krow (registering every column it writes with driver::krow_touch).
    void (*monlig)(Ctx&, int n, int j) = nullptr;
    // End-of-step update of item j of node n (called by the corrector for every item).
    void (*ligatu)(Ctx&, int n, int j) = nullptr;
};

// Result files of an output step (output/), called in this order: dumpos, wdesl; with shell
// elements tsaic (shell family), wesfc1, wesfc2; with frame elements wsecex, tsaip (frame
// family), wesfp1, wesfp2; last the ParaView files (vtk).
struct WriterRoutines {
    void (*dumpos)(Ctx&) = nullptr;  // node positions to saida
    void (*wdesl)(Ctx&) = nullptr;   // displacements to desnov.txt
    void (*wesfc1)(Ctx&) = nullptr;  // shell forces (c.out.forc*) to esforcos1.txt
    void (*wesfc2)(Ctx&) = nullptr;  // shell moments (c.out.momc*) to esforcos2.txt
    void (*wsecex)(Ctx&) = nullptr;  // expanded frame cross-sections
    void (*wesfp1)(Ctx&) = nullptr;  // frame forces (c.out.esfp 1-3) to esfport1.txt
    void (*wesfp2)(Ctx&) = nullptr;  // frame moments (c.out.esfp 4-6) to esfport2.txt
    void (*vtk)(Ctx&) = nullptr;     // ParaView files of the step (output/vtk), after all the others
};

struct RoutineTable {
    // ---- the solution loop (driver/)
    // Internal (plus inertia) forces into fint and the tangent into the sparse arrays.
    void (*assemble)(Ctx&) = nullptr;
    // Solves the assembled system: right-hand side in dx, increment out in dx.
    void (*solve)(Ctx&) = nullptr;
    // Called first in the output sequence of every output step; the program installs nothing
    // (tests count the output steps through it).
    void (*output_step)(Ctx&) = nullptr;

    // ---- the families
    ShellRoutines shell;
    FrameRoutines frame;
    JointRoutines joints;
    WriterRoutines writers;
};

}  // namespace driver

// Install functions of the families, each defined in its own folder and called by
// driver::install_program_routines; each fills only its own member of the table.
namespace shellel {
void install_routines(driver::RoutineTable& t);  // t.shell
}
namespace frameel {
void install_routines(driver::RoutineTable& t);  // t.frame
}
namespace joints {
void install_routines(driver::RoutineTable& t);  // t.joints
}
namespace output {
void install_routines(driver::RoutineTable& t);  // t.writers
}
