// Everything the analysis program keeps for one run, gathered in one place; every routine of the
// program takes it by reference. A test builds a fresh one.
#pragma once
#include "common/units.hpp"
#include "driver/driver_state.hpp"
#include "elements/frame/frame_element_state.hpp"
#include "elements/joints/joint_state.hpp"
#include "elements/shell/shell_element_state.hpp"
#include "materials/material_state.hpp"
#include "model/model_state.hpp"
#include "output/extra/extra_state.hpp"
#include "output/output_state.hpp"
#include "sections/frame/frame_section_state.hpp"
#include "sections/shell/shell_section_state.hpp"

struct Ctx {
    fort::Io io;
    model::ModelState mdl;
    driver::DriverState drv;
    shellsec::ShellSectionState scs;
    framesec::FrameSectionState fcs;
    materials::MaterialState mat;
    shellel::ShellElementState sel;   // shell element, and the point-kernel work both elements share
    frameel::FrameElementState fel;   // frame element (not the element vector fel, which is c.sel.fel)
    joints::JointState jnt;           // joints between frame elements
    output::OutputState out;          // result routines of the output steps
    extra::ExtraState ext;            // further result routines (energies, principal stresses)
};
