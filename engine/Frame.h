#ifndef BW_FRAME_H
#define BW_FRAME_H

#include <string>

namespace bw {

/// One still picture: width x height cells stored row after row in one string.
class Frame {
 public:
  Frame();
  Frame(int width, int height, std::string frame_string);

  int getWidth() const;
  void setWidth(int width);
  int getHeight() const;
  void setHeight(int height);
  std::string getString() const;
  void setString(std::string frame_string);

 private:
  int width;
  int height;
  std::string frame_string;
};

}  // namespace bw

#endif
