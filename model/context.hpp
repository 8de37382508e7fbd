// Everything the analysis program keeps for one run, gathered in one place; every routine of the
// program takes it by reference. A test builds a fresh one.
#pragma once
#include <omp.h>

#include <deque>

#include "common/units.hpp"
#include "driver/driver_state.hpp"
#include "eigen/eigen_state.hpp"
#include "elements/frame/frame_element_state.hpp"
#include "elements/joints/joint_state.hpp"
#include "elements/shell/shell_element_state.hpp"
#include "materials/material_state.hpp"
#include "model/model_state.hpp"
#include "model/point_work.hpp"
#include "model/reference_work.hpp"
#include "output/extra/extra_state.hpp"
#include "output/output_state.hpp"
#include "output/vtk/vtk_state.hpp"
#include "sections/frame/frame_section_state.hpp"
#include "sections/shell/shell_section_state.hpp"

struct Ctx {
    fort::Io io;
    model::ModelState mdl;
    driver::DriverState drv;
    shellsec::ShellSectionState scs;
    framesec::FrameSectionState fcs;
    shellel::ShellElementState sel;   // shell element
    frameel::FrameElementState frm;   // frame element
    joints::JointState jnt;           // joints between frame elements
    output::OutputState out;          // result routines of the output steps
    vtkout::VtkState vtk;             // ParaView result files of the output steps
    extra::ExtraState ext;            // further result routines (energies, principal stresses)
    materials::MaterialState mat;     // history of every integration point
    eigen::EigenState eig;            // eigen-analyses asked for and their results
    ReferenceWork ref;                // scratch and cursor of the reference routines, which the analysis does not call

    // Work areas of the element computations, one per thread of the element pass (the first is
    // the one every routine uses outside a parallel region; the element pass adds the others as
    // copies of it). A deque, so that a reference to an area stays valid when areas are added.
    std::deque<PointWork> work = std::deque<PointWork>(1);
    // Index of the calling thread's work area: its thread number inside the element pass (set
    // there), 0 everywhere else. A thread-local copy of the number, read without a library call.
    static inline thread_local int work_index = 0;
    // The calling thread's work area.
    PointWork& pw() { return work[static_cast<std::size_t>(work_index)]; }
    const PointWork& pw() const { return work[static_cast<std::size_t>(work_index)]; }
};
