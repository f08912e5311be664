// Paint manager: life, control lists and painting.
#include "tessel/core/paint_manager.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "base/text_utf.h"
#include "tessel/core/backend/window_system.h"
#include "tessel/core/control_factory.h"
#include "tessel/core/manager.h"
#include "tessel/core/mcontrol.h"
#include "tessel/core/render.h"
#include "tessel/core/tooltip_wnd.h"

PaintManager::PaintManager() = default;

// KillMTimer runs before DestroyData, which does nothing when the manager was never initialised or
// was already torn down. ClearAllControls then catches controls attached before Init. The surfaces
// are freed last, after the tooltip and balloon windows.
PaintManager::~PaintManager() {
  KillMTimer();
  DestroyData();
  ClearAllControls();  // controls added before the window existed
  // Destroyed inside a notification of one of its controls: the controls still waiting for
  // the routing to unwind must not come back to this manager or its window object.
  MControl::ForgetWindow(this, owner_);
  tooltip_wnd_.reset();
  air_bladder_wnd_.reset();
  if (frame_) cairo_surface_destroy(frame_);
  if (prepared_frame_.valid()) {
    // get() blocks until the worker thread has finished building its surface, so the thread is
    // never left writing into memory that is gone and the surface it made can be freed here.
    if (cairo_surface_t* unused = prepared_frame_.get()) cairo_surface_destroy(unused);
  }
  if (drag_bitmap_) cairo_surface_destroy(drag_bitmap_);
}

bool PaintManager::HasWindow() const {
  // hwnd_ is not cleared when the native window dies, so IsWindow is checked each time as well.
  return hwnd_ != nullptr && WindowSystem::Get().IsWindow(hwnd_);
}

void PaintManager::Init(HWND hwnd, MObject* owner, MDialog* dialog) {
  // With no real window nothing is stored and initialised_ stays 0, so later DestroyData and
  // redraw requests do nothing.
  if (!WindowSystem::Get().IsWindow(hwnd)) return;
  hwnd_ = hwnd;
  owner_ = owner;
  dialog_ = dialog;
  const std::wstring font = TesselProgramFolder() + L"font/SourceHanSansCN-Regular.otf";
  struct stat st;
  // The bundled font is registered only when the file exists as a regular file; a missing file is
  // skipped silently.
  if (stat(Utf8FromWide(font).c_str(), &st) == 0 && S_ISREG(st.st_mode))
    fonts_.AddTempFont(L"SourceHanSansCN-Regular", font);
  initialised_ = 1;
  // These reset the scroll resource ids to their defaults, overriding any SetScrollResID made
  // before Init.
  scroll_v_id_ = 102;
  scroll_h_id_ = 101;
  fonts_.AddGDITempFont(kTesselFontResourceId);
  PrepareBackBuffer();
  // Controls created before the window learn it now.
  for (MControl* c : GetAreas()) c->SetManager(this);
  for (MControl* c : GetControls()) c->SetManager(this);
}

void PaintManager::PrepareBackBuffer() {
  const MRect client = GetClientRect();
  constexpr long kLargeBytes = 1 << 20;
  // Nothing is prepared when a buffer already exists or is pending, or when a 4-byte-per-pixel
  // frame is under 1 MiB. For example, 500x500 gives 1,000,000 bytes and is skipped, while 512x512
  // gives exactly 1,048,576 bytes and is prepared.
  if (frame_ != nullptr || prepared_frame_.valid() ||
      4L * client.Width() * client.Height() < kLargeBytes)
    return;
  // Width and height are captured by value so the worker never reads the manager. Flushing before
  // the memset and marking the surface dirty after it is cairo's rule for writing pixels directly;
  // touching stride*h bytes faults in every page.
  prepared_frame_ = std::async(std::launch::async, [w = client.Width(), h = client.Height()] {
    cairo_surface_t* s = MRender::CreateARGB32Bitmap(w, h);
    if (s) {
      cairo_surface_flush(s);
      std::memset(cairo_image_surface_get_data(s), 0,
                  static_cast<size_t>(cairo_image_surface_get_stride(s)) * h);
      cairo_surface_mark_dirty(s);
    }
    return s;
  });
}

void PaintManager::DestroyData() {
  // The guard makes a second call harmless, for example the destructor running after
  // OnDestroyMessage.
  if (!initialised_) return;
  back_image_.reset();
  KillMTimer();
  ClearTimers();
  // Native timers and capture are released only while the window exists; the flags below are reset
  // either way.
  if (HasWindow()) {
    auto& ws = WindowSystem::Get();
    for (uintptr_t id : {WindowTimers::kCaretBlink, WindowTimers::kMessageHold,
                         WindowTimers::kMessageFade, WindowTimers::kProgress})
      ws.KillTimer(hwnd_, id);
    if (captured_) ws.ReleaseCapture();
  }
  captured_ = pressing_ = 0;
  ClearAllControls();
  {
    // The fast-timer list is cleared under the same lock that guards it for other threads.
    std::lock_guard guard(fast_lock_);
    fast_controls_.clear();
  }
  images_.ClearImgResInfo();
  fonts_.ClearTempFont();
  hover_ = focus_ = caret_owner_ = nullptr;
  text_input_ = nullptr;
  tooltip_wnd_.reset();
  air_bladder_wnd_.reset();
  initialised_ = 0;
}

void PaintManager::OnDestroyMessage(HWND hwnd) {
  if (hwnd == hwnd_) DestroyData();
}

// ---- Controls ---------------------------------------------------------------------------------

MControl* PaintManager::Attach(MControl* control, unsigned kind) {
  // The manager is set only once the list has accepted the control; on refusal nullptr comes back
  // and the control is left unbound.
  if (!top_level_.Add(control, kind)) return nullptr;
  control->SetManager(this);
  return control;
}

MControl* PaintManager::CreateControl(const std::wstring& class_name, unsigned id,
                                      const MRect& rect, const std::wstring& text, int visible,
                                      int enabled) {
  // Controls and areas are built the same way and differ only in the list they join.
  return Attach(ControlFactory::Create(ControlFactory::kTopLevel, class_name, owner_, id, rect,
                                       text, visible, enabled),
                kControlKindControl);
}

MControl* PaintManager::CreateArea(const std::wstring& class_name, unsigned id, const MRect& rect,
                                   const std::wstring& text, int visible, int enabled) {
  return Attach(ControlFactory::Create(ControlFactory::kTopLevel, class_name, owner_, id, rect,
                                       text, visible, enabled),
                kControlKindArea);
}

MControl* PaintManager::AddControl(MControl* control, unsigned kind) {
  // kind must be exactly one of the two list constants; any other value returns nullptr without
  // touching the control.
  if (control == nullptr || (kind != kControlKindArea && kind != kControlKindControl))
    return nullptr;
  // A control built without a parent is given the owner object, like the ones the factory builds.
  if (control->GetParantObject() == nullptr) control->SetParent(owner_);
  return Attach(control, kind);
}

MControl* PaintManager::GetControl(unsigned id) const { return top_level_.Find(id); }

std::vector<MControl*> PaintManager::GetControls() const { return top_level_.Controls(); }

std::vector<MControl*> PaintManager::GetAreas() const { return top_level_.Areas(); }

bool PaintManager::RemoveControl(MControl* control) {
  if (!top_level_.Remove(control)) return false;
  // The rectangle is read before DestroyControl, because the control cannot be used afterwards.
  const MRect rect = control->GetRect();
  // hover, focus, caret, tooltip and timer references are dropped first, so none of them points at
  // the destroyed control.
  OnControlDestroyed(control);
  MControl::DestroyControl(control);
  if (initialised_) InvalidateRect(rect, 0);
  return true;
}

// The list is emptied before any control is destroyed, so it never holds a destroyed pointer.
void PaintManager::ClearControls() { DestroyTopLevel(top_level_.TakeControls()); }

void PaintManager::ClearAreaControls() { DestroyTopLevel(top_level_.TakeAreas()); }

void PaintManager::DestroyTopLevel(const std::vector<MControl*>& doomed) {
  for (MControl* c : doomed) {
    OnControlDestroyed(c);
    MControl::DestroyControl(c);
  }
}

void PaintManager::ClearAllControls() {
  ClearAreaControls();
  ClearControls();
}

// Forgets every pointer to a control that leaves the window (itself or a descendant).
void PaintManager::OnControlDestroyed(MControl* control) {
  // Tooltip id 0 means there is no tooltip owner, so a control with id 0 never clears the tooltip.
  // The recursion covers the areas and controls of each descendant.
  if (control == nullptr) return;
  if (hover_ == control) hover_ = nullptr;
  if (focus_ == control) focus_ = nullptr;
  if (caret_owner_ == control) caret_owner_ = nullptr;
  if (tooltip_owner_ != 0 && tooltip_owner_ == control->GetControlID()) ClearTooltip();
  timers_.Kill(control);
  DeleteFSTimer(control);
  // Its descendants leave with it.
  for (MControl* c : control->GetAreas()) OnControlDestroyed(c);
  for (MControl* c : control->GetControls()) OnControlDestroyed(c);
}

ImgResInfo* PaintManager::AddImgResInfo(const std::wstring& name, int count) {
  return images_.AddImgResInfo(name, count);
}

ImgResInfo* PaintManager::AddImgResInfo(int id, const std::wstring& type, int count,
                                        bool from_program) {
  return images_.AddImgResInfo(id, type, count, from_program);
}

// ---- Painting -----------------------------------------------------------------------------------

MRect PaintManager::GetClientRect() const {
  MRect r;
  WindowSystem::Get().GetClientRect(hwnd_, &r);
  return r;
}

MRect PaintManager::GetWindowRect() const {
  MRect r;
  WindowSystem::Get().GetWindowRect(hwnd_, &r);
  return r;
}

MSize PaintManager::GetClientSize() const { return GetClientRect().Size(); }

void PaintManager::Invalidate() {
  if (HasWindow()) WindowSystem::Get().InvalidateRect(hwnd_, nullptr, false);
}

void PaintManager::InvalidateRect(const MRect& rect, int erase) {
  if (!HasWindow()) return;
  // A layered window is presented whole, so the entire client area is invalidated and erased.
  if (layered_) WindowSystem::Get().InvalidateRect(hwnd_, nullptr, true);
  else WindowSystem::Get().InvalidateRect(hwnd_, &rect, erase != 0);
}

// May run on any thread (the fast timer, a worker): it touches only atomics, locked lists and
// the window system's locked update area, and holds a dispatch scope so that no control it
// walks is destroyed under it.
int PaintManager::OnControlUpdate(const MRect& rect, int redraw, MControl* control) {
  if (control == nullptr) return 0;
  ControlDispatchScope scope;
  // The requester is marked for redraw even before Init; only the invalidation needs the window.
  if (redraw) control->SetUpdate(0, back_colour_);
  if (!initialised_) return 0;
  // Controls drawn above the requester inside the rectangle must be drawn again too.
  MRect region = rect;
  // Only siblings later in the lists, which are drawn above the requester, count, and they are
  // tested against the original rectangle rather than the growing region. `after` carries over
  // from areas to controls, so every later control counts for an area. Example: a requester at
  // (0,0,100,100) and a later visible control at (50,50,150,150) give the region (0,0,150,150).
  bool after = false;
  auto walk = [&](const std::vector<MControl*>& list) {
    for (MControl* c : list) {
      if (c == control) {
        after = true;
        continue;
      }
      if (!after || !c->IsVisible() || !c->GetRect().Intersects(rect)) continue;
      c->SetUpdate(0, back_colour_);
      region = region.Union(c->GetRect());
    }
  };
  walk(GetAreas());
  walk(GetControls());
  if (layered_) WindowSystem::Get().InvalidateRect(hwnd_, nullptr, true);
  else WindowSystem::Get().InvalidateRect(hwnd_, &region, false);
  return 1;
}

void PaintManager::SetBackColor(COLORREF back, COLORREF frame) {
  back_colour_ = back;
  frame_colour_ = frame;
  Invalidate();
}

void PaintManager::SetBackMode(int mode, int corner) {
  back_mode_ = mode;
  back_corner_ = corner;
  Invalidate();
}

int PaintManager::LoadBKImage(const std::wstring& file_name) {
  std::wstring path = file_name;
  // An empty name drops the picture without invalidating and answers 0.
  if (path.empty()) {
    back_image_.reset();
    return 0;
  }
  // Names not starting with '/' are taken relative to the skin folder.
  if (path[0] != L'/') path = TesselSkinFolder() + path;
  back_image_ = MRender::LoadImageFromFile(path);
  Invalidate();
  return back_image_ ? 1 : 0;
}

int PaintManager::LoadBKImage(int resource_id, const std::wstring& resource_type) {
  static const int kProgramModule = 0;
  // With no Manager instance, the address of a local static is passed as the module.
  back_image_ = MRender::LoadImageFromIDResource(
      resource_id, resource_type,
      Manager::GetInstance() ? Manager::GetInstance() : &kProgramModule);
  Invalidate();
  return back_image_ ? 1 : 0;
}

void PaintManager::SetLayeredWindow(int on) {
  layered_ = on ? 1 : 0;
  if (HasWindow()) {
    auto& ws = WindowSystem::Get();
    const uint32_t ex = ws.GetExStyle(hwnd_);
    // Only the WS_EX_LAYERED bit is flipped; the other extended styles are kept. layered_ is
    // stored even when there is no window.
    ws.SetExStyle(hwnd_, on ? (ex | WS_EX_LAYERED) : (ex & ~WS_EX_LAYERED));
  }
  Invalidate();
}

void PaintManager::SetScrollResID(int vertical, int horizontal) {
  scroll_v_id_ = vertical;
  scroll_h_id_ = horizontal;
}

void PaintManager::DrawBackImage(cairo_t* cr) {
  if (!back_image_) return;
  const int w = back_image_->Width();
  const int h = back_image_->Height();
  // Frame mode stretches a nine-grid with back_corner_ corners over the client area; natural mode
  // draws the picture at the origin in its own size.
  if (back_mode_ == BACK_MODE_FRAME)
    MRender::DrawImageFrame(cr, back_image_.get(), GetClientRect(), 0, 0, w, h, back_corner_);
  else MRender::DrawImage(cr, back_image_.get(), MRect(0, 0, w, h));
}

void PaintManager::DrawControl(cairo_t* cr, const MRect& rect) {
  ControlDispatchScope scope;
  // Areas are drawn first so controls land on top; hidden ones are skipped.
  for (MControl* c : GetAreas())
    if (c->IsVisible()) c->Draw(cr, rect);
  for (MControl* c : GetControls())
    if (c->IsVisible()) c->Draw(cr, rect);
}

int PaintManager::OnPaint() {
  auto& ws = WindowSystem::Get();
  MRect update;
  // When BeginPaint fails, EndPaint is not called. A minimised window or an empty client area ends
  // the paint without drawing and answers 0.
  if (!HasWindow() || !ws.BeginPaint(hwnd_, &update)) return 0;
  if (ws.IsIconic(hwnd_)) {
    ws.EndPaint(hwnd_);
    return 0;
  }
  const MRect client = GetClientRect();
  if (client.IsEmpty()) {
    ws.EndPaint(hwnd_);
    return 0;
  }
  // One back buffer of the client size, kept between paints.
  if (frame_ == nullptr && prepared_frame_.valid()) frame_ = prepared_frame_.get();
  // A new surface keeps nothing of the old picture, so the whole client area is redrawn.
  if (frame_ == nullptr || cairo_image_surface_get_width(frame_) != client.Width() ||
      cairo_image_surface_get_height(frame_) != client.Height()) {
    if (frame_) cairo_surface_destroy(frame_);
    frame_ = MRender::CreateARGB32Bitmap(client.Width(), client.Height());
    update = client;
  }
  if (layered_) update = client;
  cairo_t* cr = cairo_create(frame_);
  cairo_rectangle(cr, update.left, update.top, update.Width(), update.Height());
  cairo_clip(cr);
  // Clearing to transparent first stops alpha from piling up under OVER across paints.
  if (layered_) {
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }
  if (back_image_) {
    // With SOURCE the back colour replaces the pixels, so the transparent parts of the picture
    // show it. A layered window keeps them transparent instead.
    if (!layered_) {
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      SetSourceColorRef(cr, back_colour_, 255);
      cairo_paint(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    DrawBackImage(cr);
  } else {
    // Alpha 254 marks the painted background of a layered window; a plain window shows
    // the colours exactly.
    const uint8_t alpha = layered_ ? 254 : 255;
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    SetSourceColorRef(cr, frame_colour_, alpha);
    cairo_paint(cr);
    // This leaves a 1-pixel border in the frame colour. For example, a 200x100 client gets an
    // inner fill from (1,1), 198x98 in size.
    const MRect inner = client.Inflate(-1, -1);
    SetSourceColorRef(cr, back_colour_, alpha);
    cairo_rectangle(cr, inner.left, inner.top, inner.Width(), inner.Height());
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }
  // The overlays follow the controls, so the ring, the caret and the message show on top, in that
  // order.
  DrawControl(cr, update);
  DrawFocusRing(cr);
  DrawCaret(cr, update);
  DrawMessageOverlay(cr);
  cairo_destroy(cr);
  // The flush makes cairo's pending drawing reach the pixels before the window system reads them.
  cairo_surface_flush(frame_);
  ws.Present(hwnd_, frame_, &update, 1, layered_ != 0);
  ws.EndPaint(hwnd_);
  ++paints_;
  return 1;
}

cairo_surface_t* PaintManager::GetDropBitmap(MControl* control, const MRect& rect) {
  return GenerateBitmap(control, rect, 0);
}

cairo_surface_t* PaintManager::GenerateBitmap(MControl* control, const MRect& rect, ARGB colour) {
  // A null control or an empty rectangle gives nullptr; otherwise the caller must destroy the
  // returned surface.
  if (control == nullptr || rect.IsEmpty()) return nullptr;
  cairo_surface_t* s = MRender::CreateARGB32Bitmap(rect.Width(), rect.Height());
  cairo_t* cr = cairo_create(s);
  // The translation puts the rectangle's top-left corner at the surface origin.
  cairo_translate(cr, -rect.left, -rect.top);
  {
    ControlDispatchScope scope;
    control->Draw(cr, rect);
  }
  // Only a colour with a non-zero alpha byte tints: 0x80FF0000 does, while 0x00FF0000 and
  // GetDropBitmap's 0 do not. ATOP paints only where the control drew and keeps its alpha.
  if (colour > 0xFFFFFF) {
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    MRender::DrawColor(cr, rect, colour);
  }
  cairo_destroy(cr);
  cairo_surface_flush(s);
  return s;
}
