/*
 * Supplies the default prompt texts of the frame's commands and puts them into the program's
 * string table under their command ids. The texts sit in one constant table, and
 * RegisterCommandPrompts walks it from top to bottom, adding a row only when the string table has
 * no entry for its id. The order of calls therefore matters: a text that is to take the place of a
 * default must be in the string table before the registration runs. Code that looks up a prompt
 * depends on the registration having run first.
 */
#include "app/frame/CommandPrompts.h"

#include "platform/core/StringTable.h"

namespace frameres {
namespace {

// One row pairs a command with its text. By the MFC convention for command strings, the part
// before the newline is the prompt for the status bar and the part after it is the tool tip. The
// row for 57600 thus holds "Create a new plan" as the prompt and "New" as the tip. A few rows,
// such as 34547 and 35243, have no newline and so carry a prompt without a tip.
struct Prompt {
    // Serves as command id and string number at once, which is how MFC finds the prompt of a
    // command. A row must therefore change together with the command it describes: under a stale
    // number the text stays in the string table but no longer belongs to that command. The rows
    // from 57600 to 57644 use MFC's own standard ids for the file and edit commands, so those
    // numbers are not free to be chosen here.
    UINT id;
    // Points to a string literal, which lives as long as the program, so a row owns nothing and
    // nothing has to be freed. The rows hold at most one newline, and it has to stay the
    // separator: a second one, put in to break a long prompt, would end the tip early for a reader
    // that splits at newlines. Commas and semicolons are ordinary text, as in the prompt of 34004.
    const char* text;
};

// Rows are grouped by toolbar and tool family for the reader and are not sorted by id, so a binary
// search over them would fail. Their order matters only if an id is entered twice: the first row
// is then stored and the second finds the id taken. Tips may repeat, as "Draw tangent" does for
// 34005, 34011 and 34035, so only the id tells commands apart. Long texts are split into adjacent
// literals, which the language joins without a space; the first piece of 34268 therefore ends in
// "object " before "type".
const Prompt kPrompts[] = {
    // File toolbar
    {57600, "Create a new plan\nNew"},
    {57601, "Open an existing plan\nOpen"},
    {57603, "Save the active plan\nSave"},
    {57607, "Print the active plan\nPrint"},
    {57635, "Cut the selection and put it on the clipboard\nCut"},
    {57634, "Copy the selection and put it on the clipboard\nCopy"},
    {57637, "Insert the clipboard contents\nPaste"},
    {32789, "Delete the selection from the document\nDelete"},
    {57643, "Undo the last action\nUndo"},
    {57644, "Redo the previously undone action\nRedo"},
    // Document toolbar
    {34263, "Snap new and moved objects to the grid and to nearby ends\nSnap On"},
    {34221, "Show or hide the grid\nGrid"},
    {34258, "Lay the grid out in squares of two track spacings and the favourite radius\nGrid squares"},
    {34582, "Show the 3D view as two pictures side by side\nStereographic"},
    {34583, "Show the 3D view in red and cyan for coloured glasses\nAnaglyphic"},
    {34249, "Draw track with rails and ties\nShow Track"},
    {34456, "Draw ballast under the track\nShow Ballast"},
    {35084, "Draw roadbed under the track\nShow Roadbed"},
    {34402, "Show the switchstands of turnouts\nSwitchstands"},
    {34388, "Show the routes through turnouts\nTurnout Routing"},
    {35291, "Show the ends and control points of splines\nShow spline ends"},
    {32795, "Select one or more layers to be visible, or add or modify layer settings\nModify layers"},
    {34621, "Modify the properties of the Active Layer\nModify Active Layer"},
    {34572, "Select and edit objects of the Active Layer only\nEdit only Active Layer"},
    {34250, "Show the map of the whole document\nDocument Map"},
    {34210, "Display the object list\nDisplay object list"},
    {34256, "Display the list of Reference Points for positioning objects\nShow Reference Points"},
    {34589, "Display the Diagnostics Dialog\nDiagnostics"},
    {34547, "Prints the current 3D view"},
    {34203, "Display the profile view of the selected path\nProfile View"},
    {34884, "Choose the length of spirals\nSpiral length"},
    {34398, "Uncouple this car from the adjacent car\nUncouple"},
    // Properties toolbar
    {34287, "Choose the Active Layer\nActive Layer"},
    {34268, "Change the line style of the selected objects, or the default line style for the current object "
            "type\nChange line style"},
    {34215, "Set line color of selected objects, or default color for current object type\nSet line color"},
    {34497, "Set fill color of polygons, or default fill color for polygons\nSet fill color"},
    {34498, "Set back surface color of polygons, or default back surface color for polygons\nSet back color"},
    {34524, "Change the Cut and Fill properties of objects (or default)\nChange Cut and Fill"},
    {34232, "Change font of selected text, or default font for text\nChange font"},
    {34218, "Set the elevation and grade of the object(s)\nElevation and grade"},
    {32792, "Set the properties of the selection\nProperties"},
    // View toolbar
    {34219, "Show the plan in 3D\n3D View"},
    {34766, "Switch to and from a full screen display\nFull Screen"},
    {34211, "Draw the view again\nRefresh"},
    {34386, "Keep the moving object in view\nFollow moving object"},
    {34455, "Look from the moving object\nLook from moving object"},
    {35249, "Look at the moving object\nLook at moving object"},
    {34556, "Look from the view points in turn\nUse View Points"},
    {34381, "Show track from engineer's perspective; no locomotive or train\nEngineer's View"},
    {34200, "Show the origin and camera for 3D viewing\nShow 3D origin and camera"},
    {34244, "Center the view on the 3D origin\nCenter view on 3D Origin"},
    {34245, "Center the view on the selection\nCenter view on selection"},
    {34217, "Change the program's options\nOptions"},
    {34227, "Change the settings for the current file\nFile settings"},
    {34904, "Show the plan in 2D\n2D View"},
    {35243, "Reset the Frames Per Second totals"},
    {34586, "Record an AVI or series of BMP/JPG images in 3D\nRecord 3D"},
    {34811, "Turn the engineer's view around\nFlip direction"},
    {35294, "Show the User Toolbar\nUser Toolbar"},
    {35295, "Show the Diagnostic Bar\nDiagnostic bar"},
    // Selection and track checks
    {35247, "Select all ungrouped Trees and other sprites\nSelect Trees"},
    {35298, "Select all ungrouped Text objects\nSelect Text"},
    {34873, "Select Rolling Stock that is not within another Group\nSelect Rolling Stock"},
    {34505, "Highlight Questionable Track for correction\nQuestionable Track"},
    {35271, "Highlight Questionable Track for correction, strict elevation checking\nQuestionable Track, strict"},
    {34554, "Clear the Converging Track option from all objects in the drawing"},
    {34992, "Copy to the clipbard the contents of the 3D view as seen on the screen\nScreen to Clipboard"},
    // Mesh commands
    {35309, "Minimize the area based on its outline\nMinimize area"},
    {34519, "Discard any changes in the current version of the mesh and reload the Saved Original\nRevert to Original "
            "Mesh"},
    {34532, "Remove every tunnel cut from the selected meshes\nRemove tunnels"},
    {34755, "Align all polygon vertices in groups, within 0.001mm of each other"},
    {34378, "Change the height of each vertex by a contrained, random amount\nRandomize height"},
    // Tool families
    {33000, "Draw track, scenery and other objects\nDraw"},
    {33001, "Select, move and edit objects\nSelect"},
    {33002, "Connect track and other objects\nConnect"},
    {33003, "Zoom and move the view\nZoom"},
    // Drawing entries
    {33004, "Draw lines and straight track\nDraw line"},
    {33005, "Draw circles and curved track\nDraw circle"},
    {33006, "Draw points\nDraw point"},
    {33007, "Draw spirals\nDraw spiral"},
    {33008, "Draw text and markers\nDraw text"},
    {33028, "Draw turnouts\nDraw turnout"},
    {33031, "Draw a helix\nDraw helix"},
    {33033, "Draw polygons, terrain and outlines\nDraw polygon"},
    {33036, "Draw landscape objects such as trees\nDraw landscape object"},
    {33037, "Place an image\nPlace image"},
    {33038, "Draw a mesh\nDraw mesh"},
    {33039, "Draw a tunnel opening\nTunnel Opening"},
    {33042, "Draw clothoids\nDraw Clothoid"},
    {33047, "Draw objects from formulas\nMath objects"},
    {33050, "Draw various splines\nDraw various splines"},
    {33057, "Draw trees and shrubs grown from rules\nDraw fractal plant"},
    {33058, "Draw a sheet of water\nDraw water"},
    // Select methods
    {33009, "Select objects; drag to move them\nSelect"},
    {33010, "Copy objects by dragging them\nCopy"},
    {33011, "Copy objects parallel to themselves\nCopy parallel"},
    {33012, "Align objects with another object\nAlign"},
    {33043, "Take the colors of an object\nEyedropper"},
    {33044, "Give an object the colors taken\nPaintbucket"},
    {33045, "Give an object the fill color taken\nPaintbucket Fill"},
    {33046, "Give an object the back color taken\nPaintbucket Back"},
    // Zoom methods
    {33013, "Zoom in; drag a rectangle to zoom into it\nZoom in"},
    {33014, "Zoom back to the previous zoom factor and position\nZoom previous"},
    {33015, "Zoom next; used after zoom previous to retrace zoom factors\nZoom next"},
    {33016, "Zoom out\nZoom out"},
    {33017, "Zoom to show the grid\nZoom to Grid"},
    {33018, "Zoom to show all objects\nShow All Objects"},
    {33019, "Zoom to the favorite zoom factor and position\nZoom to favorite"},
    {33032, "Keep the present zoom factor and position as the favorite\nSet favorite zoom"},
    // Connect methods
    {33020, "Connect two ends directly\nConnect direct"},
    {33021, "Connect two ends with easements\nConnect with easements"},
    {33022, "Connect two ends directly with the fixed radius\nConnect direct fixed"},
    {33023, "Connect two ends with easements and the fixed radius\nConnect with easements fixed"},
    {33024, "Make a path along connected track\nMake a path"},
    {33025, "Make a path that may turn at crossings\nMake a crooked path"},
    {33026, "Join two ends that meet\nConnect ends"},
    {33027, "Set the radius of fixed-radius connections\nSet fixed connect radius"},
    {33029, "Connect two parallel tracks with a crossover\nConnect crossover"},
    {33030, "Connect a track to another with a turnout\nConnect with turnout"},
    {33034, "Connect two polygons\nConnect Polygons"},
    {33035, "Connect terrain\nConnect terrain"},
    {33040, "Connect with a Vindral curve using easements\nConnect with Vindral Curve using Easements"},
    {33041, "Connect with a Vindral curve using easements and the fixed radius\nConnect with Vindral Curve using "
            "Easements, fixed radius"},
    {33048, "Connect with a Vindral curve without easements\nConnect with Vindral Curve, No Easements"},
    {33049, "Connect with a Vindral curve without easements, with the fixed radius\nConnect with Vindral Curve, "
            "No Easements, fixed radius"},
    {33051, "Connect with a vertical easement\nConnect vertical easement"},
    {33052, "Connect with a vertical easement and the fixed radius\nConnect vertical easement, fixed radius"},
    {33053, "Connect with a Vindral easement\nConnect Vindral easement"},
    {33054, "Connect with a Vindral easement and the fixed radius\nConnect Vindral easement, fixed radius"},
    {33055, "Connect two ends with a Vindral easement\nConnect Vindral easement, between ends"},
    {33056, "Connect with a single Vindral easement\nConnect Vindral single"},
    // Line methods
    {34000, "Draw freehand from any point to any other point\nDraw freehand"},
    {34001, "Draw a number of line segments, each starting where the previous ended\nDraw multi-segment"},
    {34002, "Draw a rectangle\nDraw rectangle"},
    {34003, "Draw a vertical line\nDraw vertical line"},
    {34004, "Draw a line perpendicular to another object; press Alt to select end\nDraw perpendicular"},
    {34005, "Draw a line tangent to another object; press Alt to select end\nDraw tangent"},
    {34006, "Draw a line projecting from another object\nDraw projecting line"},
    {34007, "Draw a transition curve and a line projecting from another curve\nDraw curve and line"},
    {34008, "Draw a coupler as a freehand line\nDraw coupler"},
    // Circle methods
    {34009, "Draw a circle or arc from its center\nDraw from center"},
    {34010, "Draw a circle or arc from a point on its edge\nDraw from outside"},
    {34011, "Draw an arc tangent to another object\nDraw tangent"},
    {34012, "Draw an arc projecting from another object\nProjecting curve"},
    {34013, "Draw a transition and an arc projecting from another object\nTransition and projecting curve"},
    // Point methods
    {34014, "Draw a point anywhere\nDraw freehand"},
    {34015, "Draw a point at the center of an object\nDraw at center"},
    {34016, "Draw a reference point\nDraw Reference Point"},
    {34017, "Draw a light\nDraw Light"},
    {34071, "Draw a view point\nDraw ViewPoint"},
    // Spiral methods
    {34018, "Spiral placeholder 1\nSpiral placeholder 1"},
    {34019, "Spiral placeholder 2\nSpiral placeholder 2"},
    {34020, "Spiral placeholder 3\nSpiral placeholder 3"},
    // Text methods
    {34021, "Draw text in a box\nDraw box text"},
    {34022, "Draw an elevation marker\nElevation marker"},
    {34023, "Draw a coordinate marker\nCoordinate marker"},
    {34077, "Draw a radius marker\nRadius marker"},
    {34078, "Draw a grade marker\nGrade marker"},
    // Turnout methods
    {34024, "Draw a straight turnout\nStraight turnout"},
    {34025, "Draw a turnout that snaps onto track\nSnap turnout"},
    {34026, "Draw a curved turnout\nCurved turnout"},
    {34027, "Draw an offset turnout\nOffset turnout"},
    {34028, "Draw a wye turnout\nWye turnout"},
    {34029, "Draw a 3-way turnout\n3-way turnout"},
    {34030, "Draw a crossing\nCrossing"},
    {34031, "Draw a single-slip\nSingle-slip"},
    {34032, "Draw a double-slip\nDouble-slip"},
    // Helix methods
    {34033, "Draw a helix from its center\nDraw from center"},
    {34034, "Draw a helix from a tangent\nDraw from tangent"},
    {34035, "Draw a helix tangent to another object\nDraw tangent"},
    // Polygon methods
    {34036, "Draw a triangle\nTriangle"},
    {34037, "Draw a rectangle\nRectangle"},
    {34038, "Draw a pentagon\nPentagon"},
    {34039, "Draw a star\nStar"},
    {34040, "Draw a hexagon\nHexagon"},
    {34041, "Draw a 6-pointed star\n6-star"},
    {34042, "Draw an octagon\nOctagon"},
    {34043, "Draw an 8-pointed star\n8-star"},
    {34044, "Draw a sphere\nSphere"},
    {34045, "Draw a terrain sheet\nTerrain Sheet"},
    {34046, "Draw a polygon of N sides\nN-sided polygon"},
    {34047, "Set the number of sides of N-sided polygons\nSet N-sided sides"},
    {34048, "Draw a polygon point by point; double click to finish\nFreehand polygon"},
    {34049, "Draw a polyline point by point; double click to finish\nPolyline"},
    {34050, "Draw a contour line\nContour line"},
    // Landscape objects
    {34051, "Draw an oak\nOak"},
    {34052, "Draw a birch\nBirch"},
    {34053, "Draw a pittosporum\nPittosporum"},
    {34054, "Draw a weed\nWeed"},
    {34055, "Draw a pine\nPine"},
    {34056, "Draw a willow\nWillow"},
    {34057, "Draw bamboo\nBamboo"},
    {34058, "Draw a gingko\nGingko"},
    {34059, "Draw a cherry tree\nCherry"},
    {34060, "Draw a juniper\nJuniper"},
    {34061, "Draw a honey locust\nHoney locust"},
    {34062, "Draw a dogwood\nDogwood"},
    {34063, "Draw a redwood\nRedwood"},
    // Image, mesh, tunnel opening and spline methods
    {34064, "Place an image from a file\nPlace image from file"},
    {34065, "Draw a rectangular mesh\nRectangle"},
    {34066, "Draw an elliptical mesh\nElliptical"},
    {34067, "Draw a mesh point by point\nFreehand"},
    {34068, "Set the defaults of new meshes\nSet mesh defaults"},
    {34069, "Draw a tunnel opening from point to point\nPoint to point"},
    {34070, "Draw a tunnel opening perpendicular to an object\nPerpendicular to object"},
    {34079, "Draw a cubic spline\nDraw Cubic Spline"},
    {34080, "Draw a rounded spline\nDraw Rounded Spline"},
    {34081, "Draw a moving-average spline\nDraw MA Spline"},
    {34082, "Draw a Vindral route\nDraw Vindral Route"},
    {34083, "Draw a Vindral route with easements\nDraw Vindral Route with Easements"},
    {34084, "Draw a Vindral route with the fixed radius\nDraw Vindral Route , Fixed Radius"},
    {34085, "Draw a Vindral route with easements and the fixed radius\nDraw Vindral Route with Easements, Fixed "
            "Radius"},
};

} // namespace

// Adds the defaults without disturbing what is there. A second call finds the ids present and
// leaves the string table as it is, so repeating it costs lookups but changes no text. Nothing is
// returned or reported: a caller cannot tell from here which rows were stored and which gave way
// to an existing entry.
void RegisterCommandPrompts()
{
    // The array takes its length from its rows and the loop covers it whole, so a new row is
    // registered without a count to keep in step. Going by reference reads each row in place.
    for (const Prompt& p : kPrompts) {
        // The test is what makes these texts defaults. If 57601 already has a string, that string
        // stays and "Open an existing plan" is not used; without the test, each row would be set
        // regardless of an earlier entry. If the id is absent, the text is stored whole, newline
        // included, so 57601 gets "Open an existing plan\nOpen" and the split into prompt and tip
        // is left to whoever reads it. The CString is built only for rows that are stored.
        if (!StringTable::Contains(p.id))
            StringTable::Set(p.id, CString(p.text));
    }
}

} // namespace frameres
