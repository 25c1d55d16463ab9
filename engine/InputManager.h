#ifndef BW_INPUT_MANAGER_H
#define BW_INPUT_MANAGER_H

#include "Manager.h"

namespace bw {

/// Turns the window's events and the polled keyboard and mouse into engine events
/// sent to every object, once per frame.
class InputManager : public Manager {
 public:
  static InputManager &getInstance();

  /// Needs the graphics manager started; turns key repeat off.
  int startUp() override;
  void shutDown() override;

  void getInput();

 private:
  InputManager();
};

}  // namespace bw

#endif
