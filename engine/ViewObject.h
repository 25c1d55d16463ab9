#ifndef BW_VIEW_OBJECT_H
#define BW_VIEW_OBJECT_H

#include <string>

#include "Color.h"
#include "Object.h"

namespace bw {

enum ViewObjectLocation : int {
  TOP_LEFT,
  TOP_CENTER,
  TOP_RIGHT,
  CENTER_CENTER,
  BOTTOM_LEFT,
  BOTTOM_CENTER,
  BOTTOM_RIGHT,
};

/// A heads-up display item: a label and a value at a fixed place on the screen,
/// updated by view events that name its label.
class ViewObject : public Object {
 public:
  ViewObject();

  void setViewString(std::string view_string);
  std::string getViewString() const;
  void setValue(int value);
  int getValue() const;
  /// Boxed or not; moves the item one row when it changes.
  void setBorder(bool border);
  bool getBorder() const;
  void setColor(Color color);
  Color getColor() const;
  /// Places the item from the view's current size.
  void setLocation(ViewObjectLocation location);
  ViewObjectLocation getLocation() const;

  void draw() override;
  int eventHandler(const Event *event) override;

 private:
  std::string view_string;
  int value;
  bool border;
  Color color;
  ViewObjectLocation location;
};

}  // namespace bw

#endif
