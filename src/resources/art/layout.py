"""Pixel layout of the skinned windows: where the pictures expect each
control (x, y, width, height, in window client pixels at 96 DPI).

The backgrounds are drawn around these rectangles (wells under edits,
labels beside buttons, the numbered call-outs next to the button plates),
so a dialog that places its controls elsewhere will still work but will
not line up with its picture. Rectangles that another part of the program
fixes (sensitivity, lighting and power dialogs) are copied here unchanged.
generate.py writes this table to art_layout.h for the C++ side.
"""

# Main window (dialog 741), page 3, picture 124: 960 x 660.
MAIN_W, MAIN_H = 960, 660
MAIN = {
    "ProfileButton0": (32, 90, 104, 34),     # 1130..1134, step 112 in x
    "ProfileButtonStep": (112, 0, 0, 0),     # x step of the profile buttons
    "NameEdit": (616, 97, 224, 20),          # 1098 on the light name plate
    "NamePlate": (608, 90, 240, 34),         # RGB(191, 191, 191) in the picture
    "Reset": (860, 93, 28, 28),              # 1006
    "Battery": (748, 14, 56, 24),            # 1746 (654..677)
    "Web": (826, 12, 28, 28),                # 1007
    "Help": (860, 12, 28, 28),               # 1008
    "Close": (914, 12, 28, 28),              # 1001
    "SlotLeft0": (28, 176, 200, 56),         # 1047..1051, step 66 in y
    "SlotRight0": (520, 176, 200, 56),       # 1052..1055, step 66 in y
    "SlotStep": (0, 66, 0, 0),               # y step of the button plates
    "Mouse": (280, 176, 200, 330),           # the mouse drawing's box
    "LightNormal": (276, 538, 100, 30),      # 1119
    "LightBattle": (384, 538, 100, 30),      # 1120
    "Sensitivity": (744, 176, 200, 40),      # 1009
    "Lighting": (744, 224, 200, 40),         # 1012
    "Macro": (744, 272, 200, 40),            # 1011
    "LinkSwitch": (744, 356, 44, 22),        # 1817
    "LinkProgram": (744, 388, 200, 40),      # 1010
    "FileCombo": (32, 608, 176, 24),         # 1814 (its edit part)
    "FileDrop": (208, 608, 24, 24),          # 1786
    "FileNew": (244, 606, 30, 28),           # 1115, then 1116, 1117, 1118, 1787
    "FileStep": (34, 0, 0, 0),               # x step of the file buttons
    "Apply": (559, 598, 115, 32),            # 1013 (picture 336)
    "Cancel": (686, 598, 115, 32),           # 1014 (picture 337)
    "OK": (813, 598, 115, 32),               # 1015 (picture 338)
    "DragHeight": (0, 0, 960, 144),          # the part that drags the window
}

# Mouse parts relative to MAIN["Mouse"] (also the hover spots 1740..1745
# and the highlight pictures of items 0..9; see generate.py).
SPOTS = {
    # item: (x, y, w, h) in window pixels
    0: (288, 180, 78, 135),    # left button      (1740, picture 750)
    1: (394, 180, 78, 135),    # right button     (1741, picture 751)
    2: (366, 203, 28, 62),     # wheel            (1742, picture 752)
    3: (248, 366, 40, 40),     # back             (1743, picture 753)
    4: (248, 324, 40, 40),     # forward          (1744, picture 754)
    9: (346, 320, 68, 52),     # the 2 x 2 group  (1745, picture 755)
}
# Highlights of items 5..8 (one button of the group each).
CLUSTER_ITEMS = {
    5: (350, 324, 28, 22),
    6: (382, 324, 28, 22),
    7: (350, 346, 28, 22),
    8: (382, 346, 28, 22),
}

# Message boxes and the small main-window pages: 440 x 200
# (pictures 122, 123, 251, 287, 353, 474).
MSG_W, MSG_H = 440, 200
MSG = {
    "Icon": (28, 52, 40, 40),
    "Text1": (84, 46, 332, 58),              # 999 (three lines)
    "Text2": (84, 104, 332, 30),             # 998 (the rest of a long text)
    "TwoButtonsOK": (94, 148, 115, 32),      # OK (1, or 1005 on page 0)
    "TwoButtonsCancel": (231, 148, 115, 32), # Cancel (2, or 1020 on page 0)
    "OneButtonWide": (150, 148, 140, 32),    # picture 446 (mode 251)
    "OneButton": (162, 148, 115, 32),        # picture 338 (353; page 1's 1005)
    "CountEdit": (196, 96, 48, 22),          # 1837 (mode 474)
    "ProgressHole": (147, 59, 146, 81),      # page 2: where the busy window lands
}

# Sensitivity dialog 701, picture 343: 540 x 500 (positions fixed by the
# dialog itself; repeated here for the drawing).
SENS_W, SENS_H = 540, 500
SENS = {
    "LevelCount": (259, 55, 64, 24),         # 1785 (picture 380)
    "LevelPicture": (62, 111, 422, 78),
    "EditX0": (84, 146, 39, 16),             # X edits; others at x 200, 318, 436
    "EditY0": (84, 174, 39, 16),
    "EditXY0": (70, 152, 53, 18),            # x 186, 304, 421
    "SliderX": (91, 228, 345, 8),            # 1815 (648/650)
    "SliderY": (91, 237, 345, 8),            # 1816 (649/651)
    "SliderXY": (97, 228, 335, 17),          # 1806 (167/168)
    "XYSwitch": (69, 274, 44, 22),           # 1042 (361/362)
    "Tuning": (92, 373, 148, 13),            # 1043 (169/170)
    "Rate0": (283, 354, 42, 22),             # 1094..1097, step 46 in x (536..551)
    "Apply": (76, 442, 115, 32),
    "Cancel": (213, 442, 115, 32),
    "OK": (349, 442, 115, 32),
}
SENS_EDIT_X = (84, 200, 318, 436)
SENS_EDIT_XY = (70, 186, 304, 421)

# Button assignment dialog 743: 540 x 420 (pictures 333 and 334).
ASSIGN_W, ASSIGN_H = 540, 420
ASSIGN = {
    "Category": (260, 46, 200, 26),          # 1785 (picture 378)
    "PagePicture": (20, 88, 500, 256),       # pictures 150..155
    "PageList": (260, 110, 200, 26),         # 1808 (every page)
    "MacroFile": (260, 110, 200, 26),        # 1810 (macro page, row 1)
    "MacroRunMode": (260, 154, 200, 26),     # 1808 (macro page, row 2)
    "MouseSide": (40, 112, 44, 22),          # 1084 (single key page)
    "KeySide": (40, 170, 44, 22),            # 1085 (single key page)
    "KeyNow": (260, 168, 200, 24),           # 1818 (key the record holds)
    "KeyPressed": (260, 212, 200, 24),       # 1819 (key just pressed)
    "XYSwitch": (40, 154, 44, 22),           # 1085 on the Temporary page
    "LevelsButton": (260, 158, 115, 32),     # 1820 (picture 248)
    "LaunchButton": (260, 110, 115, 32),     # 1820 (picture 249)
    "SliderX": (91, 228, 345, 8),            # as in the sensitivity dialog
    "SliderY": (91, 237, 345, 8),
    "SliderXY": (97, 228, 335, 17),
    "Apply": (76, 366, 115, 32),
    "Cancel": (213, 366, 115, 32),
    "OK": (349, 366, 115, 32),
    # levels editor (picture 333): level picture (196..215), edits and
    # sliders as in the sensitivity dialog, and its X-Y switch
    "LevelPicture": (62, 111, 422, 78),      # 196..215 in the levels editor
    "LevelsXYSwitch": (69, 274, 44, 22),     # 1084 / 1085 in the levels editor
}

# Lighting dialog 700, picture 187: 680 x 470.
LIGHT_W, LIGHT_H = 680, 470
LIGHT = {
    "Zone0": (55, 56, 60, 35),               # 1736 (pictures 188/189)
    "Zone1": (222, 56, 60, 35),              # 1737
    "Square": (328, 79, 256, 256),           # drawn by the dialog
    "HueStrip": (604, 79, 24, 261),          # in the picture: y = 79 + position
    "HueSlider": (593, 71, 49, 272),         # 1821 (186/180), margins 2 / -3
    "SwatchOld": (328, 355, 150, 38),
    "SwatchNew": (478, 355, 149, 38),
    "Mouse": (110, 70, 120, 198),          # zone 0 strip at (115, 170), logo edge at (181, 197)
    "Apply": (146, 420, 115, 32),
    "Cancel": (283, 420, 115, 32),
    "OK": (420, 420, 115, 32),
}

# Power dialog 709, picture 377: 540 x 350.
POWER_W, POWER_H = 540, 350
POWER = {
    "Battery": (96, 145, 49, 98),            # 1746 (678..689)
    "Delay": (187, 140, 261, 21),            # 1021 (375/376), margins 0
    "Level": (187, 232, 261, 21),            # 1022
    "Apply": (76, 300, 115, 32),
    "Cancel": (213, 300, 115, 32),
    "OK": (349, 300, 115, 32),
}

# Macro editor 702, picture 356: 640 x 528.
MACRO_W, MACRO_H = 640, 528
MACRO = {
    "MacroFiles": (84, 42, 200, 26),         # 1810 (picture 378)
    "FileNew": (300, 41, 28, 28),            # 1081, then 1082, 1083, 1090, 1075
    "FileStep": (32, 0, 0, 0),               # x step of the file buttons
    "Name": (84, 84, 200, 20),               # 1809
    "List": (24, 120, 340, 216),             # 1089 (header 18 px inside)
    "ScrollBar": (364, 120, 17, 216),        # created by the list
    "Record": (404, 140, 100, 30),           # 1113
    "Stop": (512, 140, 100, 30),             # 1114
    "Up": (404, 204, 30, 28),                # 1078
    "Down": (438, 204, 30, 28),              # 1079
    "DeleteLines": (472, 204, 30, 28),       # 1080
    "InsertPage": (404, 264, 100, 30),       # 1074
    "RecordPage": (512, 264, 100, 30),       # 1073
    "InsertPosition": (404, 302, 200, 26),   # 1812 (picture 378)
    "PagePicture": (79, 346, 482, 110),      # pictures 373 / 374
    # inside the page picture (window coordinates):
    "DelayAuto": (95, 382, 100, 28),         # 1099 / 1102
    "DelayFixed": (203, 382, 100, 28),       # 1100 / 1103
    "DelayNone": (311, 382, 100, 28),        # 1101 / 1104
    "DelayEdit": (423, 386, 56, 20),         # 1105 / 1106
    "InsertStart": (95, 418, 100, 28),       # 1076
    "InsertStop": (203, 418, 100, 28),       # 1077
    "ApplyDelay": (311, 382, 100, 28),       # 1072 (page 374)
    "Apply": (126, 476, 115, 32),
    "Cancel": (263, 476, 115, 32),
    "OK": (400, 476, 115, 32),
}
