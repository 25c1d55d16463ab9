#ifndef BW_FRAME_H
#define BW_FRAME_H

#include <string>

namespace bw {

/// One still picture: width x height cells stored row after row in one string.
class Frame {
 public:
  Frame();
  /// A width x height picture; frame_str holds its rows one after the other.
  Frame(int width, int height, std::string frame_string);

  /// The width in cells.
  int getWidth() const;
  /// Sets the width in cells.
  void setWidth(int width);
  /// The height in cells.
  int getHeight() const;
  /// Sets the height in cells.
  void setHeight(int height);
  /// The rows one after the other.
  std::string getString() const;
  /// Sets the rows, one after the other.
  void setString(std::string frame_string);

 private:
  int width;
  int height;
  std::string frame_string;
};

}  // namespace bw

#endif
