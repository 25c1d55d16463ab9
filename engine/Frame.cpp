/*
 * Stores a picture's size and its cells separately; no setter adjusts the other fields.
 */
#include "Frame.h"

#include <utility>

namespace bw {

Frame::Frame() : width(0), height(0), frame_string() {}

// The size is not checked against the string: the caller keeps them matching, as 3 x 2 with
// "abcdef" for rows "abc" and "def".
Frame::Frame(int new_width, int new_height, std::string new_frame_string)
    : width(new_width), height(new_height), frame_string(std::move(new_frame_string)) {}

int Frame::getWidth() const { return width; }

void Frame::setWidth(int new_width) { width = new_width; }

int Frame::getHeight() const { return height; }

void Frame::setHeight(int new_height) { height = new_height; }

std::string Frame::getString() const { return frame_string; }

void Frame::setString(std::string new_string) { frame_string = std::move(new_string); }

}  // namespace bw
