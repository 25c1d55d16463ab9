/*
 * Holds a sprite's size, colour, label and frames, and counts its showings through a shared
 * pointer. Frames are only ever appended, up to the capacity fixed at construction, and are handed
 * out as copies. The setters store what they are given without checking it against the frames.
 */
#include "Sprite.h"

#include <memory>
#include <utility>

namespace bw {

Sprite::Sprite(int new_max_frame_count)
    : width(0),
      height(0),
      max_frame_count(new_max_frame_count > 0 ? new_max_frame_count : 0),
      frame_count(0),
      color(WHITE),
      frames(),
      label(UNDEFINED_SPRITE),
      shown_mark(std::make_shared<char>()) {}

int Sprite::getWidth() const { return width; }

void Sprite::setWidth(int new_width) { width = new_width; }

int Sprite::getHeight() const { return height; }

void Sprite::setHeight(int new_height) { height = new_height; }

Color Sprite::getColor() const { return color; }

void Sprite::setColor(Color new_color) { color = new_color; }

const std::string &Sprite::getLabel() const { return label; }

void Sprite::setLabel(std::string new_label) { label = std::move(new_label); }

int Sprite::getFrameCount() const { return frame_count; }

int Sprite::addFrame(Frame frame) {
  if (frame_count >= max_frame_count) {
    return -1;
  }
  // Room grows with the frames added, not with the capacity asked for.
  frames.push_back(std::move(frame));
  frame_count++;
  return 0;
}

// frame_count rises with each push_back, so an index below it is within frames.
Frame Sprite::getFrame(int index) const {
  if (index < 0 || index >= frame_count) {
    return Frame();
  }
  return frames[static_cast<std::size_t>(index)];
}

// The sprite's own copy is taken off: a use count of 4 means 3 objects.
int Sprite::getShownCount() const { return static_cast<int>(shown_mark.use_count() - 1); }

}  // namespace bw
