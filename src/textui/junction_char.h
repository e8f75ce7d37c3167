#pragma once
// The box-drawing character that joins the lines around a cell. Each of the
// four neighbours offers an arm towards the cell: the left and right ones
// when they hold a horizontal line (single or double), the upper and lower
// ones when they hold a vertical line. Corners, tees, crosses, letters and
// spaces offer none. The cell gets the code page 866 character that has
// exactly those arms; horizontals take the stronger style of the left and
// right arms, verticals that of the upper and lower arms (double beats
// single). A lone arm gives the straight line of its axis.
#include <array>
#include <cstdint>

namespace junction {

// An arm's style: 0 none, 1 single, 2 double.
constexpr int horizontalArm(uint8_t ch) {
    return ch == 196 ? 1 : ch == 205 ? 2 : 0;
}
constexpr int verticalArm(uint8_t ch) {
    return ch == 179 ? 1 : ch == 186 ? 2 : 0;
}

// Indexed by left + 3 * up + 9 * right + 27 * down, each term the arm's style.
// Code page 866 has a character for every combination, so there are no gaps.
inline constexpr std::array<uint8_t, 81> TABLE = {
    // up:   0 0 0  1 1 1  2 2 2; left: 0 1 2 in each group
    32,  196, 205, 179, 217, 190, 186, 189, 188,  // right 0, down 0:  ─═│┘╛║╜╝
    196, 196, 205, 192, 193, 207, 211, 208, 202,  // right 1, down 0: ──═└┴╧╙╨╩
    205, 205, 205, 212, 207, 207, 200, 202, 202,  // right 2, down 0: ═══╘╧╧╚╩╩
    179, 191, 184, 179, 180, 181, 186, 182, 185,  // right 0, down 1: │┐╕│┤╡║╢╣
    218, 194, 209, 195, 197, 216, 199, 215, 206,  // right 1, down 1: ┌┬╤├┼╪╟╫╬
    213, 209, 209, 198, 216, 216, 204, 206, 206,  // right 2, down 1: ╒╤╤╞╪╪╠╬╬
    186, 183, 187, 186, 182, 185, 186, 182, 185,  // right 0, down 2: ║╖╗║╢╣║╢╣
    214, 210, 203, 199, 215, 206, 199, 215, 206,  // right 1, down 2: ╓╥╦╟╫╬╟╫╬
    201, 203, 203, 204, 206, 206, 204, 206, 206,  // right 2, down 2: ╔╦╦╠╬╬╠╬╬
};

constexpr uint8_t fromArms(int left, int up, int right, int down) {
    return TABLE[left + 3 * up + 9 * right + 27 * down];
}

}  // namespace junction
