// The control-file record that selects the law of the material points.
#include "driver/control_file.hpp"
#include "materials/materials.hpp"
#include "model/context.hpp"

namespace materials {

void take_plasticity(Ctx& c, const driver::ControlRecord& r) {
    r.expect_count(1, 1, "one word: return-mapping or damage-update");
    const std::string v = r.option(1, "the law: return-mapping or damage-update");
    if (v == "return-mapping")
        c.mat.law = 1;
    else if (v == "damage-update")
        c.mat.law = 0;
    else
        r.fail("expected return-mapping or damage-update after plasticity, found " + r.word(1, "the law"));
}

}  // namespace materials
