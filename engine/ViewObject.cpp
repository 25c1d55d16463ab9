/*
 * Shows a label and a value at a named place on the screen and changes the value when a view event
 * carries the same label as its tag. The position is kept relative to the view and turned into a
 * world position at each draw. It is worked out in setLocation from the view's size at that
 * moment, so a later change of the view's size needs another call.
 */
#include "ViewObject.h"

#include <cstdio>
#include <utility>

#include "Event.h"
#include "EventView.h"
#include "GraphicsManager.h"
#include "StateArchive.h"
#include "WorldManager.h"
#include "utility.h"

namespace bw {

ViewObject::ViewObject() {
  view_string = "";
  setSolidness(INTANGIBLE);
  setAltitude(4);
  setType("ViewObject");
  value = 0;
  border = true;
  location = TOP_CENTER;
  // Reads border, so border has to be set first.
  setLocation(TOP_CENTER);
  color = WHITE;
}

void ViewObject::setViewString(std::string new_view_string) {
  view_string = std::move(new_view_string);
}

std::string ViewObject::getViewString() const { return view_string; }

void ViewObject::setValue(int new_value) { value = new_value; }

int ViewObject::getValue() const { return value; }

void ViewObject::setBorder(bool new_border) {
  if (new_border == border) {
    return;
  }
  border = new_border;
  // Works the position out afresh from the stored place, so repeated changes do not add up.
  setLocation(location);
}

bool ViewObject::getBorder() const { return border; }

void ViewObject::setColor(Color new_color) { color = new_color; }

Color ViewObject::getColor() const { return color; }

// Columns and rows are sixths of the view, multiplied before dividing: a view 80 wide gives
// columns 13, 40 and 66. A value outside the enumeration lands at 0, 0.
void ViewObject::setLocation(ViewObjectLocation new_location) {
  const Box view = WorldManager::getInstance().getView();
  const int h = view.getHorizontal();
  const int v = view.getVertical();
  int x = 0;
  int y = 0;
  switch (new_location) {
    case TOP_LEFT:
      x = h / 6;
      y = 1;
      break;
    case TOP_CENTER:
      x = h * 3 / 6;
      y = 1;
      break;
    case TOP_RIGHT:
      x = h * 5 / 6;
      y = 1;
      break;
    case CENTER_CENTER:
      x = h * 3 / 6;
      y = v * 3 / 6;
      break;
    case BOTTOM_LEFT:
      x = h / 6;
      y = v * 5 / 6;
      break;
    case BOTTOM_CENTER:
      x = h * 3 / 6;
      y = v * 5 / 6;
      break;
    case BOTTOM_RIGHT:
      x = h * 5 / 6;
      y = v * 5 / 6;
      break;
  }
  const bool known = new_location >= TOP_LEFT && new_location <= BOTTOM_RIGHT;
  // Without a border no row is needed above the text, so a top item moves from row 1 to row 0.
  if (known && !border) {
    y -= 1;
  }
  setPosition(Position(x, y));
  location = new_location;
}

ViewObjectLocation ViewObject::getLocation() const { return location; }

void ViewObject::draw() {
  std::printf("Drawing view object\n");
  std::string text = view_string + " " + toString(value);
  if (border) {
    text = "| " + text + " |";
  }
  const Position where = viewToWorld(getPosition());
  GraphicsManager &graphics_manager = GraphicsManager::getInstance();
  graphics_manager.drawString(where, text, CENTER, color);
  if (!border) {
    return;
  }
  // The border adds four characters, so the subtraction cannot go below zero. "| HP 5 |" has 8
  // characters and gets 6 dashes.
  const std::string dashes(text.size() - 2, '-');
  graphics_manager.drawString(Position(where.getX(), saturatedAdd(where.getY(), 1)), dashes, CENTER,
                              color);
  graphics_manager.drawString(Position(where.getX(), saturatedSubtract(where.getY(), 1)), dashes,
                              CENTER, color);
}

int ViewObject::eventHandler(const Event *event) {
  if (event->getType() != VIEW_EVENT) {
    return 0;
  }
  const EventView *view_event = dynamic_cast<const EventView *>(event);
  if (view_event == nullptr || view_event->getTag() != view_string) {
    return 0;
  }
  // With a value of 10, an event carrying 5 gives 15 as a delta and 5 otherwise.
  if (view_event->getDelta()) {
    value += view_event->getValue();
  } else {
    value = view_event->getValue();
  }
  return 1;
}

void ViewObject::describeState(StateArchive &archive) {
  // Values are archived by order alone, without names, so this sequence must be the same for a
  // save and its restore.
  Object::describeState(archive);
  archive.value(view_string);
  archive.value(value);
  archive.value(border);
  archive.enumeration(color, WHITE);
  archive.enumeration(location, BOTTOM_RIGHT);
}

}  // namespace bw
