#pragma once
// Resource numbers of the skin tests' own pictures (data/, made by
// data/make_bitmaps.py). The list's header and scroll bar pictures use the
// numbers the controls load.
#define IDB_TEST_CHANNEL_H 9001
#define IDB_TEST_THUMB_H 9002
#define IDB_TEST_CHANNEL_V 9003
#define IDB_TEST_THUMB_V 9004
#define IDB_TEST_HOVER_STRIP 9010
#define IDB_TEST_BUTTON_NORMAL 9020
#define IDB_TEST_BUTTON_PRESSED 9021
#define IDB_TEST_BUTTON_OVER 9022
#define IDB_TEST_BUTTON_DISABLED 9023
#define IDB_TEST_BUTTON_MASK 9024
#define IDB_TEST_SHAPED 9030
#define IDB_TEST_ANIM_FIRST 9100
