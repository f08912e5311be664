#pragma once
// What the balloon windows (the key tip and the help balloon) share: their pictures come from
// the skin folder or from resources, and they paint into one ARGB frame of the client size
// that is shown with per-pixel alpha, the background picture as a nine-grid inside a rounded
// outline.
#include <cairo.h>

#include <functional>
#include <memory>
#include <string>

#include "tessel/core/export.h"
#include "tessel/core/image.h"
#include "tessel/core/native_messages.h"

// A picture of the skin folder (a relative name) or at an absolute path; null when missing.
TESSEL_API std::unique_ptr<MImage> LoadBalloonPicture(const std::wstring& file_name);
// A resource picture of the program, else of the toolkit; null when neither has it.
TESSEL_API std::unique_ptr<MImage> LoadBalloonPicture(int resource_id,
                                                      const std::wstring& resource_type);

class MWindow;
struct MFont;

// The toolkit face at a size in pixels.
TESSEL_API MFont BalloonFont(int size);
// Creates the balloon window, hidden: a tool window of the tooltip kind owned by the owner, so
// that showing it leaves the dialog active; its pixels carry their own alpha.
TESSEL_API HWND CreateBalloonWindow(MWindow& window, HWND owner, const wchar_t* title,
                                    const MRect& rect);
// Answers a WM_PAINT: runs paint inside the window's painting turn.
TESSEL_API void PaintTurn(HWND hwnd, const std::function<void()>& paint);

class TESSEL_API BalloonFrame {
 public:
  BalloonFrame() = default;
  ~BalloonFrame();
  BalloonFrame(const BalloonFrame&) = delete;
  BalloonFrame& operator=(const BalloonFrame&) = delete;

  // Clears the frame (client size), draws the background and then `content`, and shows it in
  // the window. False when the client area is empty.
  bool Paint(HWND hwnd, const MImage* background,
             const std::function<void(cairo_t*, int width, int height)>& content);
  // The same picture drawn on a surface of its own (cleared): the background inside the
  // rounded outline, then `content`.
  static void Draw(cairo_t* cr, int width, int height, const MImage* background,
                   const std::function<void(cairo_t*, int width, int height)>& content);

 private:
  cairo_surface_t* frame_ = nullptr;
};
