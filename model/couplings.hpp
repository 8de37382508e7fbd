// Which equations the elements and joint items couple: every pair of equations of one shell
// element, of one frame element (through the connection tables of its nodes) or of one joint
// item. The sparse pattern of the tangent is taken from these couplings rather than from the
// values of one assembly pass, so that a coupling that happens to be exactly zero then is not
// lost; the count of the couplings sizes the triplet arrays.
#pragma once
#include <vector>

#include "model/model_state.hpp"

namespace model {

class NodeCouplings {
public:
    explicit NodeCouplings(const ModelState& m);

    // The couplings of the rows of node n: for each parameter r = 1..ndofn(n) whose equation
    // takes part, the equations c >= dof(n, r) that take part and share an element or a joint
    // item with it, ascending. An equation takes part when fixed is null or fixed(eq) == 0.
    void build(int n, const fort::Arr1<int>* fixed);
    // Columns of row r (node parameter) after build; empty for a row that takes no part.
    const std::vector<int>& columns(int r) const { return rows_[r]; }

private:
    struct Group {
        std::vector<int> rows;  // node parameters
        std::vector<int> cols;  // equations, each once
    };
    void add_group(const std::vector<int>& rows, const std::vector<int>& cols, const fort::Arr1<int>* fixed);

    const ModelState& m_;
    std::vector<Group> groups_;
    std::size_t ngroups_ = 0;
    std::vector<std::vector<int>> rows_;
    std::vector<char> mark_;          // by equation: already collected
    std::vector<std::vector<int>> row_groups_;  // by node parameter: groups holding the row
    std::vector<int> rws_, cls_;      // scratch of one group
};

// Upper-triangle positions (with the diagonal) of all couplings of the model, every equation
// taking part: the most entries any set of restraints can give.
long count_couplings(const ModelState& m);

}  // namespace model
