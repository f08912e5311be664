#pragma once
// A plain-text account of what a window shows, for end-to-end tests that click where a control
// really is: one line for the window, then one per visible control, tab and device row, with
// client-area rectangles (left top right bottom) and the text shown (UTF-8, last on the line):
//   window <left> <top> <right> <bottom> <visible> <minimised> <enabled> <painted>
//     (the window on the screen; painted: nothing waits to be drawn)
//   control <id> <class> <left> <top> <right> <bottom> <text>
//   tab <item id> <left> <top> <right> <bottom> <text>
//   device <device_type> <left> <top> <right> <bottom> <name>
#include <string>

class MDialog;

std::string DescribeWindow(MDialog& dialog);
