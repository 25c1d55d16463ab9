#ifndef BW_SPRITE_H
#define BW_SPRITE_H

#include <memory>
#include <string>
#include <vector>

#include "Color.h"
#include "Frame.h"

namespace bw {

const std::string UNDEFINED_SPRITE = "bw::undefined_sprite";

/// A labelled animation: frames of one size drawn in one colour. Shared by pointer;
/// the resource manager owns the sprites it loads.
class Sprite {
 public:
  /// Room for max_frame_count frames (a negative capacity holds none); memory is taken
  /// only as frames are added.
  explicit Sprite(int max_frame_count);

  Sprite(const Sprite &) = delete;
  Sprite &operator=(const Sprite &) = delete;

  /// The frames' width in cells.
  int getWidth() const;
  /// Sets the frames' width in cells.
  void setWidth(int width);
  /// The frames' height in cells.
  int getHeight() const;
  /// Sets the frames' height in cells.
  void setHeight(int height);
  /// The colour the frames are drawn in.
  Color getColor() const;
  /// Sets the colour the frames are drawn in.
  void setColor(Color color);
  /// The name the sprite is stored under.
  const std::string &getLabel() const;
  /// Sets the name the sprite is stored under.
  void setLabel(std::string label);
  /// The frames held.
  int getFrameCount() const;
  /// Appends a copy; -1 when the sprite is full.
  int addFrame(Frame frame);
  /// A copy of the frame, or an empty frame for an index out of range.
  Frame getFrame(int index) const;
  /// How many objects show the sprite now; the resource manager keeps a shown sprite.
  int getShownCount() const;

 private:
  friend class Object;

  int width;
  int height;
  int max_frame_count;
  int frame_count;
  Color color;
  std::vector<Frame> frames;
  std::string label;
  /// Every object that shows the sprite holds a copy, so the copies beyond this one are the
  /// shown count. Shared, so an object that outlives its sprite still lets go safely.
  std::shared_ptr<const void> shown_mark;
};

}  // namespace bw

#endif
