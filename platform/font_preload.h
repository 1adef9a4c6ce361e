#pragma once
// Reads the system's font configuration on a thread of its own while the
// toolkit starts: the first widget with text would otherwise wait for it,
// and it is most of the time the window takes to build. The toolkit later
// finds it read. Made before app_init; joins the thread when it goes.
#include <thread>

class FontPreload {
public:
  FontPreload();
  ~FontPreload();
  FontPreload(const FontPreload&) = delete;
  FontPreload& operator=(const FontPreload&) = delete;

private:
  std::thread thread_;
};
