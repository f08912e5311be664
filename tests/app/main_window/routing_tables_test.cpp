// The main window's routing, as data: control notifications by (id, event type) and native
// messages by number, each table tested alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window/route_table.h"
#include "app/main_window/window_message_table.h"

namespace {

// A page that records what reaches it and handles what its answer says.
class RecordingPage final : public Page {
 public:
  // Routes() hands back these rows unchanged, and handles decides what every OnNotify call
  // answers, so one page can play either an owner that accepts or one that declines.
  explicit RecordingPage(std::vector<PageRoute> routes, bool handles = true)
      : routes_(std::move(routes)), handles_(handles) {}
  void Build(MDialog&, MTabLayout&) override {}
  void Layout(const MRect&) override {}
  std::vector<PageRoute> Routes() const override { return routes_; }
  bool OnNotify(unsigned id, unsigned code, WPARAM w, LPARAM) override {
    // Each notification is logged as "id/code/wparam", so the tests can compare the exact order of
    // arrivals and the WPARAM that was passed through.
    seen.push_back(std::to_string(id) + "/" + std::to_string(code) + "/" + std::to_string(w));
    return handles_;
  }
  void ApplyLanguage() override {}

  std::vector<std::string> seen;

 private:
  std::vector<PageRoute> routes_;
  bool handles_;
};

TEST(RouteTable, NotificationsReachTheOwnerOfTheirIdAndTypeOnly) {
  RouteTable table;
  RecordingPage keys({{60, FSN_CLICK}, {66, kAnyEvent}});
  RecordingPage lights({{111, FSN_COLORPICK}});
  // AddPage returns how many of the page's rows were refused; 0 here means both pages got all
  // their rows.
  EXPECT_EQ(table.AddPage(keys), 0u);
  EXPECT_EQ(table.AddPage(lights), 0u);

  struct Case {
    unsigned id, code;
    LRESULT handled;
  } cases[] = {
      {60, FSN_CLICK, 1},        // exact row
      {60, FSN_LBUTTONDOWN, 0},  // the row is for clicks only
      {66, FSN_DBLCLK, 1},       // every type
      {66, 29, 1},
      {111, FSN_COLORPICK, 1},
      {111, FSN_CLICK, 0},
      {999, FSN_CLICK, 0},  // nobody's
  };
  // Dispatch returns 1 when a row matched and its handler accepted, and 0 when no row matched.
  // WPARAM 7 is passed through unchanged to the page.
  for (const Case& c : cases)
    EXPECT_EQ(table.Dispatch(c.id, c.code, 7, 0), c.handled) << c.id << "/" << c.code;
  // Only matched notifications reach a page: (60, LBUTTONDOWN) and (111, CLICK) never appear. The
  // log records FSN_CLICK as 2 and FSN_DBLCLK as 3, and the every-type row on 66 also takes the
  // unnamed code 29.
  EXPECT_EQ(keys.seen, (std::vector<std::string>{"60/2/7", "66/3/7", "66/29/7"}));
  EXPECT_EQ(lights.seen, (std::vector<std::string>{"111/27/7"}));
}

TEST(RouteTable, AnExactRowWinsOverAnEveryTypeRowAndDuplicatesAreRefused) {
  RouteTable table;
  std::vector<std::string> log;
  ASSERT_TRUE(table.Add(56, kAnyEvent, [&](unsigned, unsigned c, WPARAM, LPARAM) {
    log.push_back("any " + std::to_string(c));
    return true;
  }));
  ASSERT_TRUE(table.Add(56, FSN_LBUTTONDOWN, [&](unsigned, unsigned, WPARAM, LPARAM) {
    log.push_back("down");
    return true;
  }));
  // A second owner of a notification is refused, and the first keeps it.
  EXPECT_FALSE(table.Add(56, FSN_LBUTTONDOWN, [&](unsigned, unsigned, WPARAM, LPARAM) {
    log.push_back("intruder");
    return true;
  }));
  // A row without a handler is refused as well, so 57 stays unrouted (checked below).
  EXPECT_FALSE(table.Add(57, FSN_CLICK, nullptr));
  RecordingPage rival({{56, FSN_LBUTTONDOWN}, {58, FSN_CLICK}});
  // rival asks for one taken row (56, LBUTTONDOWN) and one free row (58, CLICK). AddPage returns 1
  // for the refused row and still adds 58, as Routes(58, CLICK) shows below.
  EXPECT_EQ(table.AddPage(rival), 1u);

  // A button-down on 56 goes to the exact row ("down") rather than the every-type row. A click on
  // 56 has no exact row, so it falls to the every-type row, which logs its code 2.
  table.Dispatch(56, FSN_LBUTTONDOWN, 0, 0);
  table.Dispatch(56, FSN_CLICK, 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"down", "any 2"}));
  EXPECT_TRUE(table.Routes(58, FSN_CLICK));
  EXPECT_FALSE(table.Routes(57, FSN_CLICK));
}

TEST(RouteTable, AHandlerThatDeclinesLeavesTheNotificationUnhandled) {
  RouteTable table;
  RecordingPage declining({{56, FSN_LBUTTONDOWN}}, false);
  table.AddPage(declining);
  // A handler that returns false makes Dispatch report 0, even though the page did receive the
  // notification once.
  EXPECT_EQ(table.Dispatch(56, FSN_LBUTTONDOWN, 0, 0), 0);
  EXPECT_EQ(declining.seen.size(), 1u);
}

// then_base on a row says whether the toolkit's own handling runs after the row's handler. Only
// the first row for a message is kept.
TEST(WindowMessageTable, RowsSayWhetherTheToolkitRunsAfterThem) {
  WindowMessageTable table;
  int applied = 0;
  EXPECT_TRUE(
      table.Add(kMsgApplyLanguage, {[&](WPARAM, LPARAM) -> LRESULT { return ++applied; }, true}));
  // The second row for the same message is refused, so the first row, with then_base true, stays
  // in the table.
  EXPECT_FALSE(table.Add(kMsgApplyLanguage, {[](WPARAM, LPARAM) -> LRESULT { return 0; }, false}));
  // A row with a null handler is refused, which is why Find returns null for kMsgExitRequest
  // below.
  EXPECT_FALSE(table.Add(kMsgExitRequest, {nullptr, false}));
  const WindowMessageRow* row = table.Find(kMsgApplyLanguage);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->then_base);
  // Calling the stored handler runs the first lambda, which raises applied from 0 to 1 and returns
  // it.
  EXPECT_EQ(row->handler(0, 0), 1);
  EXPECT_EQ(table.Find(kMsgExitRequest), nullptr);
}

}  // namespace
