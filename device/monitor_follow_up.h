#pragma once
// What the device monitor finds needs doing next. It says so in its own terms; the program
// decides which work each one starts (app/follow_up_tasks.h turns them into worker tasks).
enum class MonitorFollowUp {
  kInterfaceArrived,     // an interface of a configured identity arrived: refresh
  kInterfaceRemoved,     // an interface of a present identity left: refresh
  kConnectedByCable,     // the connection update found the keyboard on its cable
  kConnectedByReceiver,  // the connection update found the keyboard behind the receiver
  kKeyboardUpdateDrive,  // a keyboard waits in update mode
  kReceiverUpdateDrive,  // a receiver waits in update mode
  // The rescan found no keyboard of the selected model, but one of another model answers
  // (DeviceMonitor::OtherConnectedModel names it): the program may switch to it.
  kOtherModelConnected,
};
