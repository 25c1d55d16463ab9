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

  /// Sets the label shown before the value; also the tag view events name.
  void setViewString(std::string view_string);
  /// The label shown before the value.
  std::string getViewString() const;
  /// Sets the value shown.
  void setValue(int value);
  /// The value shown.
  int getValue() const;
  /// Boxed or not; moves the item one row when it changes.
  void setBorder(bool border);
  /// Whether the item is boxed.
  bool getBorder() const;
  /// Sets the colour of the text and box.
  void setColor(Color color);
  /// The colour of the text and box.
  Color getColor() const;
  /// Places the item from the view's current size.
  void setLocation(ViewObjectLocation location);
  /// Where on the screen the item is.
  ViewObjectLocation getLocation() const;

  void draw() override;
  int eventHandler(const Event *event) override;
  /// The object's state, then the label, value, border, colour and place.
  void describeState(StateArchive &archive) override;

 private:
  std::string view_string;
  int value;
  bool border;
  Color color;
  ViewObjectLocation location;
};

}  // namespace bw

#endif
