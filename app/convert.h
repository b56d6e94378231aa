// Converting one picture file into a one-bit BMP file with no window: the road of the
// console run.
#pragma once
#include <string>

// Loads the source, converts it by the threshold and writes the target (only under that
// very name). Returns 0 when this call wrote the target, 1 when the source could not be
// loaded, 2 when the target could not be written.
int ConvertFile(const std::string& source, const std::string& target, int threshold);
