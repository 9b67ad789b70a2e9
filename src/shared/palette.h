#pragma once
// The colour ramp from magenta through blue, cyan, green and yellow to red, in steps of 5.
void CréerPalette();
