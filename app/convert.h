// Converting one picture file into a one-bit BMP file with no window and no canvas of the
// picture's size: the road of console runs and batches. The picture is decoded, taken strip
// by strip, converted and packed into the file's rows, and the file written whole.
#pragma once
#include <string>

// Loads the source, converts it by the threshold and writes the target (only under that
// very name). Returns 0 when this call wrote the target, 1 when the source could not be
// loaded (a fault inside the decoder included), 2 when the target could not be written.
// Keeps nothing between calls: several threads may convert at once.
int ConvertFile(const std::string& source, const std::string& target, int threshold);
