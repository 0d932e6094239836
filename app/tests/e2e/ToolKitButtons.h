// The Tool Kit's buttons read from a picture of the frame's left edge, for the journeys: below the
// kit's gripper (two ridges, each a white line over a grey one) the buttons follow each other every 23
// pixels, and a separator adds 5 more. Group 1 holds the four tool families, 2 the current tool's
// entries, 3 the current entry's methods; a kit of two columns is read row by row. A button is a place
// whose 16 x 16 picture holds more than 8 pixels of ink (neither the face nor an edge colour); it is
// checked (sunken) with a shadow line along its top edge and a white one along its bottom. The kit's
// bottom edge, a shadow line wider than any button, ends the column.

#pragma once

#include <optional>
#include <string>
#include <vector>

// A pixel's class: 'f' the face colour D4D0C8, 'o' white, '+' 808080, '=' 404040, 'i' any other (ink).
char ToolKitPixelClass(unsigned r, unsigned g, unsigned b);

struct ToolKitButton {
    int group = 0;
    int x = 0, y = 0;  // the centre, from the picture's corner
    bool checked = false;
};

// The buttons, top to bottom, of a picture given as rows of pixel classes; nothing without a gripper.
std::optional<std::vector<ToolKitButton>> ReadToolKit(const std::vector<std::string>& rows);
