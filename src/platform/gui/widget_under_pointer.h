#pragma once
class QWidget;

// The program's widget under the pointer as the window system last told the program (the
// entries and exits of its windows and widgets, which Qt marks on each widget it passes), the
// deepest one; none when the pointer is over no window of the program. It asks the window
// system nothing: QCursor::pos() and QApplication::widgetAt() ask the X server where the pointer
// is, a round trip each, which a timer that watches the pointer must not cost.
QWidget *WidgetUnderPointer();
