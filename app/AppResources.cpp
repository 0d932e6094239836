/*
 * Holds the main frame's menus, keyboard tables and strings as one resource script and starts the
 * loading of the application's resources. Menu 128 is the short one, without commands such as Save
 * or Undo that need an open drawing, and 7063 is the full one; the same two numbers also name a
 * keyboard table and a string. A menu item, its key and its help text are tied together by the
 * command number alone, which for the frame's own commands is repeated as a constant in
 * AppCommands.h, as with 32785 and kToolKitBar. LoadAppResources loads this script first and then
 * calls the dialog, print and plan pop-up loaders, remembering the combined result.
 */
#include "app/AppResources.h"

#include "app/AppDialogResources.h"
#include "app/PrintResources.h"

#include "platform/user/Resources.h"

namespace {

// In this raw string \t and \n stay two characters, which the script's reader has to interpret.
// The literal ends at the first closing parenthesis directly followed by a double quote, so no
// quoted text may end in a parenthesis. The key shown after \t is just a label; the key works
// through an ACCELERATORS entry with the same command: Ctrl+Alt+T needs "T", 32785 in both 128 and
// 7063. Undo, redo, clipboard, delete and select-all keys are in 7070 and not in 7063, so a
// drawing needs both tables. In command strings such as 34483, the part before \n is the long
// help, the rest the short name.
const char* const kAppScript = R"(
128 MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&New\tCtrl+N", 57600
        MENUITEM "&Open...\tCtrl+O", 57601
        MENUITEM SEPARATOR
        MENUITEM "Print Set&up...", 57606
        MENUITEM SEPARATOR
        MENUITEM "Recent File", 57616
        MENUITEM SEPARATOR
        MENUITEM "E&xit", 57665
    END
    POPUP "&View"
    BEGIN
        MENUITEM "&Tool Kit\tCtrl+Alt+T", 32785
        MENUITEM "&Document bar\tCtrl+Alt+D", 34239
        MENUITEM "&Property bar\tCtrl+Alt+P", 34216
        MENUITEM "&Object Data Window\tCtrl+Alt+O", 34231
        MENUITEM "L&ibrary bar\tCtrl+Alt+I", 34303
        MENUITEM "S&napshot bar\tCtrl+Alt+N", 34377
        MENUITEM "&Animation bar\tCtrl+Alt+A", 34400
        MENUITEM "Vie&w bar\tCtrl+Alt+W", 34837
        MENUITEM "Info &bar\tAlt+I", 35232
        MENUITEM "User Tool&bar", 35294
        MENUITEM "Dia&gnostic bar", 35295
        MENUITEM "&Reference Point List\tCtrl+Alt+R", 34256
        MENUITEM "&Increase position width\tCtrl+Alt+PgUp", 34251
        MENUITEM "Decrease position &width\tCtrl+Alt+PgDn", 34252
        MENUITEM "&Workbook Style", 34300
        MENUITEM SEPARATOR
        MENUITEM "&Customize...", 34767
        MENUITEM "&Shortcuts...", 34773
        MENUITEM "...Reset to original &values", 35099
    END
    POPUP "&Tools"
    BEGIN
        MENUITEM "&View tools", 34974
        MENUITEM "&User Tools...\tCtrl+Alt+U", 43043
        MENUITEM "&Refresh libraries", 34526
        MENUITEM SEPARATOR
        MENUITEM "&Options...\tAlt+O", 34217
    END
    POPUP "&Help"
    BEGIN
        MENUITEM "&Help Topics\tF1", 57667
        MENUITEM "&Tutorial...", 32787
        MENUITEM "&Tip of the Day", 34525
        MENUITEM SEPARATOR
        MENUITEM "Check for &updates", 34588
        MENUITEM "&View most recent updates", 34593
        MENUITEM "&Customer site...", 34557
        MENUITEM "&Quorvantis User Resource Site...", 34580
        MENUITEM SEPARATOR
        MENUITEM "&System information...", 34592
        MENUITEM SEPARATOR
        MENUITEM "&About Quorvantis...", 57664
    END
END

7063 MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&New\tCtrl+N", 57600
        MENUITEM "&Open...\tCtrl+O", 57601
        MENUITEM "&Close", 57602
        MENUITEM "&Save\tCtrl+S", 57603
        MENUITEM "Save &as...\tCtrl+Shift+S", 57604
        MENUITEM "Revert to save&d version", 34234
        MENUITEM "Se&ttings...\tAlt+S", 34227
        MENUITEM "File sca&le...", 34564
        MENUITEM SEPARATOR
        POPUP "&Import"
        BEGIN
            MENUITEM "&DXF/DWG...", 34483
            MENUITEM "&3ds...\tCtrl+Alt+Shift+3", 34759
            MENUITEM "OBJ as &Sharable Object\tShift+F2", 35284
            MENUITEM "&Cadrail...", 34266
            MENUITEM "CSV file as Group of &Points...", 34560
            MENUITEM "CSV file as Group of Contour &Lines...", 34473
            MENUITEM "CSV file with &GPS data...", 34762
            MENUITEM "Convert &BDF file...", 35252
            MENUITEM "Convert &all BDF files...", 35253
            MENUITEM "Convert &TDF file...", 34358
            MENUITEM "Convert T&RN file...", 34282
        END
        POPUP "Expo&rt"
        BEGIN
            MENUITEM "D&XF...", 34485
            MENUITEM "D&WG...", 34486
            MENUITEM "S&TL...", 35325
            MENUITEM "ST&L text...", 35323
            MENUITEM "&Screen to file...", 34585
            MENUITEM "&View to file...", 34546
            MENUITEM "Screen to &Clipboard\tAlt+X", 34992
            MENUITEM SEPARATOR
            MENUITEM "V&9.00...", 35313
            MENUITEM "V&8.02...", 35266
            MENUITEM "V&7.00...", 34566
        END
        MENUITEM SEPARATOR
        MENUITEM "&Print...\tCtrl+P", 57607
        MENUITEM "Print Pr&eview", 57609
        MENUITEM "Print 3D &view...", 34547
        MENUITEM "Print Set&up...", 57606
        MENUITEM "Pa&ge setup...", 57605
        MENUITEM SEPARATOR
        MENUITEM "Recent File", 57616
        MENUITEM SEPARATOR
        MENUITEM "E&xit", 57665
    END
    POPUP "&Edit"
    BEGIN
        MENUITEM "&Undo\tCtrl+Z", 57643
        MENUITEM "&Redo\tCtrl+Y", 57644
        MENUITEM SEPARATOR
        MENUITEM "Cu&t\tCtrl+X", 57635
        MENUITEM "&Copy\tCtrl+C", 57634
        MENUITEM "&Paste\tCtrl+V", 57637
        MENUITEM "&Delete\tDel", 32789
        MENUITEM SEPARATOR
        MENUITEM "Select &All\tCtrl+A", 34235
        POPUP "Select with &qualifier..."
        BEGIN
            MENUITEM "&Trees\tCtrl+Alt+Q", 35247
            MENUITEM "Te&xt", 35298
            MENUITEM "&Rolling stock\tCtrl+Alt+M", 34873
            MENUITEM "&Objects with errors\tCtrl+Alt+E", 34591
        END
        MENUITEM SEPARATOR
        MENUITEM "Group\tF9", 32790
        MENUITEM "U&ngroup\tShift+F9", 32791
        MENUITEM "Add to Li&brary...\tCtrl+Shift+L", 34363
        MENUITEM SEPARATOR
        MENUITEM "Properties...\tAlt+Enter", 32792
        MENUITEM SEPARATOR
        POPUP "Ali&gn"
        BEGIN
            MENUITEM "&Top", 34389
            MENUITEM "&Middle", 34390
            MENUITEM "&Bottom", 34391
            MENUITEM SEPARATOR
            MENUITEM "&Left", 34392
            MENUITEM "&Center", 34393
            MENUITEM "&Right", 34394
            MENUITEM SEPARATOR
            MENUITEM "&Front", 34397
            MENUITEM "&Vertical middle", 34396
            MENUITEM "Bac&k", 34395
            MENUITEM SEPARATOR
            MENUITEM "Space evenly  &E/W", 34938
            MENUITEM "Space evenly  &N/S", 34939
            MENUITEM "Space evenly  &Hi/Lo", 34940
            MENUITEM SEPARATOR
            MENUITEM "Center at  &X=0", 34756
            MENUITEM "Center at  &Y=0", 34757
            MENUITEM "Center at  &Z=0", 34758
        END
        POPUP "Flip and &Mirror"
        BEGIN
            MENUITEM "Flip &top/bottom\tF11", 34213
            MENUITEM "&Flip right/left\tShift+F11", 34214
            MENUITEM "Flip along &Z axis\tCtrl+F11", 34736
            MENUITEM SEPARATOR
            MENUITEM "Mirror &above\tAlt+F6", 34731
            MENUITEM "Mirror &below\tCtrl+F6", 34730
            MENUITEM "Mirror &left\tCtrl+F7", 34737
            MENUITEM "Mirror &right\tAlt+F7", 34733
            MENUITEM "Mirror &high\tAlt+F8", 34735
            MENUITEM "Mirror lo&w\tCtrl+F8", 34738
        END
        POPUP "Rotat&e"
        BEGIN
            MENUITEM "&Prompt and rotate...", 34265
            MENUITEM "R&epeat last rotate", 34229
            MENUITEM "Rotate to &Next End", 34819
            MENUITEM "&Rotate freehand\tCtrl+Shift+R", 34494
        END
        POPUP "T&ilt"
        BEGIN
            MENUITEM "&Prompt and tilt...", 34479
            MENUITEM "&Repeat last tilt", 34480
            MENUITEM "Tilt &freehand\tCtrl+Shift+T", 34495
            MENUITEM SEPARATOR
            MENUITEM "T&ilt around selected line\tCtrl+T", 34246
            MENUITEM "Tilt &up\tCtrl+U", 34247
            MENUITEM "Tilt &down\tCtrl+I", 34359
        END
        POPUP "R&oll"
        BEGIN
            MENUITEM "&Prompt and roll...", 34478
            MENUITEM "&Repeat last roll", 34477
            MENUITEM "Roll &freehand\tCtrl+Shift+G", 34496
        END
        POPUP "C&hange"
        BEGIN
            MENUITEM "Mo&ve to front\tShift+F6", 34273
            MENUITEM "Move to &back\tF6", 34274
            MENUITEM "Sort drawing in &Z order", 34385
            MENUITEM "Sort up current view a&xis\tS", 34502
            MENUITEM SEPARATOR
            MENUITEM "&Change front surface\tAlt+Shift+C", 34280
            MENUITEM "&Modify selected group colors...\tAlt+Shift+Enter", 34544
            MENUITEM "&Height and color...\tCtrl+H", 34281
            MENUITEM "&Interpolate vertices\tAlt+Shift+I", 34379
            MENUITEM "&Randomize height...\tShift+H", 34378
            MENUITEM "Smooth polygon", 35277
            MENUITEM "Smooth polygon tight", 35278
            MENUITEM "Change to r&ounded spline", 35279
            MENUITEM "Change to c&ubic spline", 35280
            MENUITEM "&Simplify objects in Path\tAlt+Shift+S", 35235
            MENUITEM "O&pen polygon", 34513
            MENUITEM "Clos&e polygon", 34514
            MENUITEM "Conform contour line to &terrain\tAlt+Shift+O", 34535
            MENUITEM SEPARATOR
            MENUITEM "&Line color...\tAlt+Shift+L", 34215
            MENUITEM "&Fill color...\tAlt+Shift+J", 34497
            MENUITEM "&Back color...\tAlt+Shift+B", 34498
            MENUITEM "Fo&nt...\tAlt+Shift+N", 34232
            MENUITEM "Line st&yle...\tAlt+Shift+Y", 34268
        END
        POPUP "Line st&yle"
        BEGIN
            MENUITEM "&0 Hairline", 32800
            MENUITEM "&1 Thin", 32801
            MENUITEM "&2 Medium", 32802
            MENUITEM "&3 Thick", 32803
            MENUITEM "&4 Heavy", 32804
            MENUITEM "&5 Dash", 32805
            MENUITEM "&6 Dot", 32806
            MENUITEM "&7 Dash-dot", 32807
            MENUITEM "&8 Dash-dot-dot", 32808
            MENUITEM "&9 Multiple...", 32809
            POPUP "&Wood, walls and panels"
            BEGIN
                MENUITEM "1x1 wood", 32810
                MENUITEM "1x2 wood", 32811
                MENUITEM "1x3 wood", 32812
                MENUITEM "1x4 wood", 32813
                MENUITEM "1x6 wood", 32814
                MENUITEM "2x2 wood", 32815
                MENUITEM "2x4 wood", 32816
                MENUITEM "1x2 L Girder", 32817
                MENUITEM "1x3 L Girder", 32818
                MENUITEM "1x4 L Girder", 32819
                MENUITEM "1x6 L Girder", 32820
                MENUITEM "Round, small", 32821
                MENUITEM "Round, medium", 32822
                MENUITEM "Round, large", 32823
                MENUITEM "Wall, size 1", 32824
                MENUITEM "Wall, size 2", 32825
                MENUITEM "Wall, size 3", 32826
                MENUITEM "Wall, size 4", 32827
                MENUITEM "Cabinet, size 1", 32828
                MENUITEM "Cabinet, size 2", 32829
                MENUITEM "Cabinet, size 3", 32830
                MENUITEM "Cabinet, size 4", 32831
                MENUITEM "Plywood, size 1", 32832
                MENUITEM "Plywood, size 2", 32833
                MENUITEM "Plywood, size 3", 32834
            END
            MENUITEM SEPARATOR
            MENUITEM "&Native width...", 32835
        END
        POPUP "Trans&form"
        BEGIN
            MENUITEM "&Array...", 34536
            MENUITEM SEPARATOR
            MENUITEM "Convert to &lines\tCtrl+L", 34248
            MENUITEM "Convert cur&ves to lines", 34555
            MENUITEM "Convert ob&jects to polygons", 35304
            MENUITEM "&Simplify polygon", 35250
            MENUITEM "&Tesselate: polygons to triangles", 34722
            MENUITEM "Align &Vertices within Group\tAlt+Shift+A", 34755
            MENUITEM "Make &3D solid  (Extrude vertical)\tAlt+3", 34376
            MENUITEM "Convert &Wood Lines to Groups", 34403
            MENUITEM "Path to &route", 35256
            MENUITEM "Toggle RR Trac&k style", 35234
            MENUITEM "Vindral Rout&e to Curves\tCtrl+F2", 35320
            MENUITEM "Vin&dral route to objects\tCtrl+2", 35254
            MENUITEM SEPARATOR
            MENUITEM "Create &Polygon from Path", 34482
            MENUITEM "Change Path to C&ontour Line", 34275
            MENUITEM "Create &Ballast Contours from Path", 34277
            MENUITEM "Left Ballast Co&ntour", 34278
            MENUITEM "Ri&ght Ballast Contour", 34279
            MENUITEM "&Change to Mesh\tCtrl+Shift+M", 34517
        END
        POPUP "&Slice"
        BEGIN
            MENUITEM "Slice &here\tAlt+F5", 34206
            MENUITEM "Slice at &intersection...\tF5", 34207
            MENUITEM "Slice at &end...\tShift+F5", 34208
            MENUITEM "Slice into &segments...\tCtrl+F5", 34209
            MENUITEM "Slice at nearest &vertex\tCtrl+Shift+F5", 34515
            MENUITEM "Station/Slice at &distance...\tAlt+Shift+F5", 35191
        END
        POPUP "Terrai&n mesh"
        BEGIN
            MENUITEM "Mesh &Editor\tDouble-click edge", 34534
            MENUITEM SEPARATOR
            MENUITEM "&Create Contour Line surrounding Mesh\tCtrl+Shift+C", 34512
            MENUITEM "Conform Mesh to Ob&jects\tCtrl+Shift+J", 34516
            MENUITEM "Con&form Mesh to Contours\tCtrl+Shift+F", 34522
            MENUITEM "Conform to Contours &and Objects\tCtrl+Shift+A", 34523
            MENUITEM "Conform Mesh to Topograph&y Group\tCtrl+Shift+Y", 34559
            MENUITEM "Create Elevatio&n Contours for Mesh\tCtrl+Shift+K", 34561
            MENUITEM SEPARATOR
            MENUITEM "S&mooth Mesh\tCtrl+Shift+N", 34742
            MENUITEM "...Smooth Mesh more\tCtrl+Alt+Shift+N", 34743
            MENUITEM "Minimi&ze area\tCtrl+Shift+Z", 35309
            MENUITEM "Recompute smooth shad&ing\tCtrl+Shift+I", 35326
            MENUITEM SEPARATOR
            MENUITEM "Revert to &Original mesh\tCtrl+Shift+O", 34519
            MENUITEM "&Save as Original mesh", 34520
            MENUITEM SEPARATOR
            MENUITEM "Remove &Tunnels from Mesh\tCtrl+Shift+H", 34532
            MENUITEM "Cut Mesh &below Tunnel Opening\tCtrl+Shift+B", 34531
            MENUITEM "Repair Mesh &under Tunnel Opening\tCtrl+Shift+U", 34533
            MENUITEM SEPARATOR
            MENUITEM "Align &Plants to Mesh or Terrain\tCtrl+Shift+P", 34528
        END
        MENUITEM "Resi&ze by factor...\tCtrl+R", 34212
        POPUP "Dra&w from coordinates"
        BEGIN
            MENUITEM "&Line...", 34283
            MENUITEM "&Circle...", 34284
        END
        MENUITEM SEPARATOR
        MENUITEM "&Modify active layer...\tCtrl+Shift+D", 34621
        MENUITEM "Modify &Layers...\tCtrl+D", 32795
        MENUITEM "Compute trac&k length\tShift+K", 34548
        MENUITEM "Reset all Con&verging Track\tShift+V", 34554
        MENUITEM "&Uncouple rolling stock\tShift+U", 34398
        MENUITEM "Sort drawing up current view a&xis\tShift+S", 34503
        MENUITEM SEPARATOR
        MENUITEM "Set Custom fixed distance...\tShift+F", 34470
        MENUITEM "Set default elevation...\tShift+E", 34230
        MENUITEM "...Set N sides for circle", 34552
        MENUITEM "Set Mesh defaults", 34518
    END
    POPUP "&View"
    BEGIN
        MENUITEM "R&ulers", 35267
        MENUITEM SEPARATOR
        POPUP "&Zoom"
        BEGIN
            MENUITEM "Zoom &In using box", 33013
            MENUITEM "Zoom &Out", 33016
            MENUITEM "&Previous\tF3", 33014
            MENUITEM "&Next\tF4", 33015
            MENUITEM SEPARATOR
            MENUITEM "&Full Grid", 33017
            MENUITEM "Show &all objects", 33018
            MENUITEM "To fa&vorite", 33019
            MENUITEM "&Set current as favorite", 33032
        END
        POPUP "Display st&yle"
        BEGIN
            MENUITEM "&Monochrome", 34225
            MENUITEM "&Layer", 34226
            MENUITEM "&Type", 34224
            MENUITEM "&Native", 34223
            MENUITEM "&Rail color", 35086
            MENUITEM "&Questionable track\tAlt+Q", 34505
            MENUITEM "&Questionable track, strict\tAlt+Shift+Q", 35271
        END
        POPUP "View &Axis"
        BEGIN
            MENUITEM "&X", 34474
            MENUITEM "&Y", 34476
            MENUITEM "&Z", 34475
            MENUITEM "Reverse X", 34499
            MENUITEM "Reverse Y", 34500
            MENUITEM "Reverse Z", 34501
        END
        POPUP "&Show"
        BEGIN
            MENUITEM "&Track", 34249
            MENUITEM "&Ballast", 34456
            MENUITEM "&Roadbed", 35084
            MENUITEM "&Switchstands\tAlt+6", 34402
            MENUITEM "Turn&out Routing\tAlt+4", 34388
            MENUITEM "&Native line widths", 34222
            MENUITEM "Spline &ends", 35291
            MENUITEM SEPARATOR
            MENUITEM "&Update grid origin\tCtrl+Alt+Shift+U", 35268
        END
        POPUP "St&ereo"
        BEGIN
            MENUITEM "&Stereographic", 34582
            MENUITEM "&Anaglyphic", 34583
            MENUITEM "A&djust...", 34584
        END
        MENUITEM "&Record 3D...\tAlt+Z", 34586
        MENUITEM "&Cross Section\tAlt+Shift+X", 34399
        MENUITEM "Show 3D Origin and Camera", 34200
        MENUITEM "Center View on Camera", 34980
        POPUP "Mo&ving object"
        BEGIN
            MENUITEM "&Follow moving object\tAlt+1", 34386
            MENUITEM "Look from &moving object\tAlt+2", 34455
            MENUITEM "Look &at moving object\tAlt+5", 35249
        END
        MENUITEM "Engineer's View of Trac&k\tAlt+K", 34381
        MENUITEM " ...Set &Cab height\tAlt+Shift+K", 34382
        MENUITEM "&Grid", 34221
        MENUITEM "Grid s&quares", 34258
        POPUP "S&nap"
        BEGIN
            MENUITEM "Snap &On", 34263
            MENUITEM "&Settings...", 34264
        END
        MENUITEM "Use Model Scale\tCtrl+M", 34204
        MENUITEM "&Refresh", 34211
        MENUITEM "Object &List\tF8", 34210
        MENUITEM "Document &Map", 34250
        MENUITEM "&Profile View\tShift+F8", 34203
        MENUITEM SEPARATOR
        MENUITEM "&Tool Kit\tCtrl+Alt+T", 32785
        MENUITEM "&Document bar\tCtrl+Alt+D", 34239
        MENUITEM "&Property bar\tCtrl+Alt+P", 34216
        MENUITEM "&Object Data Window\tCtrl+Alt+O", 34231
        MENUITEM "L&ibrary bar\tCtrl+Alt+I", 34303
        MENUITEM "S&napshot bar\tCtrl+Alt+N", 34377
        MENUITEM "&Animation bar\tCtrl+Alt+A", 34400
        MENUITEM "Vie&w bar\tCtrl+Alt+W", 34837
        MENUITEM "Info &bar\tAlt+I", 35232
        MENUITEM "User Tool&bar", 35294
        MENUITEM "Dia&gnostic bar", 35295
        MENUITEM "&Lighting bar...\tCtrl+Alt+L", 34721
        MENUITEM "&Increase position width\tCtrl+Alt+PgUp", 34251
        MENUITEM "Decrease position &width\tCtrl+Alt+PgDn", 34252
        MENUITEM "&Workbook Style", 34300
        MENUITEM "&Rotate/Move 3D Camera", 34999
        MENUITEM SEPARATOR
        MENUITEM "&Customize...", 34767
        MENUITEM "&Shortcuts...", 34773
        MENUITEM "...Reset to original &values", 35099
    END
    POPUP "&Window"
    BEGIN
        MENUITEM "&Cascade", 57650
        POPUP "&Size"
        BEGIN
            MENUITEM "1600 x 1200", 34912
            MENUITEM "1400 x 1050", 34915
            MENUITEM "1280 x 1024", 34914
            MENUITEM "1280 x 960", 34906
            MENUITEM "1200 x 900", 35231
            MENUITEM "1024 x 768", 34908
            MENUITEM "800 x 600", 34909
            MENUITEM "640 x 480", 34910
            MENUITEM "480 x 360", 34913
            MENUITEM "320 x 240", 34911
            MENUITEM "240 x 180", 34937
            MENUITEM "100 x 75", 34918
            MENUITEM SEPARATOR
            MENUITEM "&Portrait", 34919
            MENUITEM "&Landscape", 34920
            MENUITEM "&Custom...", 34917
        END
        MENUITEM "&Tile", 57651
        MENUITEM SEPARATOR
        MENUITEM "&Full Screen\tCtrl+1", 34766
    END
    POPUP "&Tools"
    BEGIN
        POPUP "&Draw"
        BEGIN
            POPUP "&Line"
            BEGIN
                MENUITEM "&Freehand\tL", 34304
                MENUITEM "&Multi-segment", 34305
                MENUITEM "&Rectangle", 34306
                MENUITEM "&Vertical", 34307
                MENUITEM "Perpe&ndicular\tQ", 34308
                MENUITEM "&Tangent\tD", 34309
                MENUITEM "&Projecting", 34537
                MENUITEM "&Easement and line", 34538
                MENUITEM "&Coupler", 34539
            END
            POPUP "&Circle"
            BEGIN
                MENUITEM "From &Center\tO", 34310
                MENUITEM "From &Tangent", 34311
                MENUITEM "Tangent to &Object", 34312
                MENUITEM "&Projecting", 34540
                MENUITEM "&Easement and curve", 34541
            END
            POPUP "&Helix"
            BEGIN
                MENUITEM "From &Center", 34313
                MENUITEM "From &Tangent", 34314
                MENUITEM "Tangent to &Object", 34315
            END
            POPUP "Poi&nt"
            BEGIN
                MENUITEM "&Freehand\tP", 34316
                MENUITEM "&Centered", 34317
                MENUITEM "&Reference point", 34568
                MENUITEM "&Light", 34569
                MENUITEM "&View point", 34570
            END
            POPUP "&Text"
            BEGIN
                MENUITEM "&Box text\tA", 34318
                MENUITEM "&Elevation Marker", 34319
                MENUITEM "&Coordinate Marker", 34551
                MENUITEM "&Grade Marker", 35259
                MENUITEM "&Radius Marker", 35260
            END
            POPUP "P&olygon"
            BEGIN
                MENUITEM "&Freehand", 34332
                MENUITEM "&Triangle", 34333
                MENUITEM "&Rectangle", 34334
                MENUITEM "&Pentagon", 34335
                MENUITEM "&Star", 34336
                MENUITEM "&Hexagon", 34337
                MENUITEM "&6-star", 34338
                MENUITEM "&Octagon", 34339
                MENUITEM "&8-Star", 34340
                MENUITEM "N-sided &Circle", 34341
                MENUITEM "Conto&ur line", 34342
                MENUITEM "Sp&here", 34553
                MENUITEM "T&errain Sheet", 34921
                MENUITEM "Pol&yline", 34922
            END
            POPUP "T&urnout"
            BEGIN
                MENUITEM "S&traight", 34320
                MENUITEM "&Curved", 34321
                MENUITEM "&Wye", 34322
                MENUITEM "&3-Way", 34323
                MENUITEM "C&rossing", 34324
                MENUITEM "&Single-slip", 34325
                MENUITEM "&Double-slip", 34326
                MENUITEM "S&nap", 34542
                MENUITEM "&Offset", 34543
            END
            MENUITEM "&Place image\tI", 33037
            POPUP "&Mesh"
            BEGIN
                MENUITEM "&Rectangle", 34506
                MENUITEM "&Ellipse", 34507
                MENUITEM "&Freehand", 34508
            END
            POPUP "Tunnel op&ening"
            BEGIN
                MENUITEM "&Point-to-point", 34529
                MENUITEM "Perpe&ndicular", 34530
            END
            POPUP "Pl&ants"
            BEGIN
                MENUITEM "&Oak", 34923
                MENUITEM "&Birch", 34924
                MENUITEM "&Pittosporum", 34925
                MENUITEM "&Weed", 34926
                MENUITEM "Pine", 34927
                MENUITEM "W&illow", 34928
                MENUITEM "&Bamboo", 34929
                MENUITEM "&Ginkgo", 34930
                MENUITEM "&Cherry", 34931
                MENUITEM "&Juniper", 34932
                MENUITEM "Honey loc&ust", 34933
                MENUITEM "&Dogwood", 34934
                MENUITEM "&Redwood", 34935
            END
            MENUITEM SEPARATOR
            MENUITEM "Layout &Wizard...\tCtrl+Alt+W", 34254
        END
        POPUP "Se&lect"
        BEGIN
            MENUITEM "&Select", 34343
            MENUITEM "&Copy", 34344
            MENUITEM "&Parallel", 34345
            MENUITEM "&Align", 34346
            MENUITEM SEPARATOR
            MENUITEM "&Eyedropper", 34623
            MENUITEM "Paintb&ucket", 34624
            MENUITEM "Paintbucket &Fill", 34625
            MENUITEM "Paintbucket &Back", 34717
        END
        POPUP "Co&nnect"
        BEGIN
            MENUITEM "No easements\tC", 34347
            MENUITEM "Easements\tE", 34348
            MENUITEM "Fixed radius", 34349
            MENUITEM "Fixed radius, easements", 34350
            MENUITEM "Set fixed radius...", 34354
            MENUITEM SEPARATOR
            MENUITEM "Connect endpoints", 34353
            MENUITEM "Connect Crossover", 34355
            MENUITEM "Connect with Turnout", 34356
            MENUITEM "Connect Polygons", 34357
            MENUITEM "Connect Terrain", 34567
            MENUITEM SEPARATOR
            MENUITEM "Path\tU", 34351
            MENUITEM "Crooked path\tW", 34352
            MENUITEM SEPARATOR
            MENUITEM "Vindral Vertical Easement", 35314
            MENUITEM "Vindral Vertical Easement, Fixed radius", 35315
            MENUITEM "Vindral Easement", 35316
            MENUITEM "Vindral Easement, Fixed radius", 35317
            MENUITEM "Vindral Easement, Between ends", 35318
            MENUITEM "Vindral Easement, Single", 35319
        END
        MENUITEM SEPARATOR
        MENUITEM "&View tools", 34974
        MENUITEM "&User Tools...\tCtrl+Alt+U", 43043
        MENUITEM SEPARATOR
        MENUITEM "&Quick Script...", 34720
        MENUITEM "&Edit Document Script\tCtrl+Alt+Shift+E", 35274
        MENUITEM "Target &Group Statistics\tCtrl+Alt+Shift+H", 35305
        MENUITEM "&Macros...", 35201
        MENUITEM SEPARATOR
        MENUITEM "&Texture Library...\tCtrl+Alt+Y", 34545
        MENUITEM "Color &from Temperature\tCtrl+Alt+K", 35237
        MENUITEM "&Refresh libraries", 34526
        POPUP "S&piral length"
        BEGIN
            MENUITEM "&Short", 34269
            MENUITEM "&Medium", 34270
            MENUITEM "&Long", 34271
            MENUITEM "&Fixed", 34484
            MENUITEM SEPARATOR
            MENUITEM "Se&t...", 34272
        END
        MENUITEM SEPARATOR
        POPUP "&Fixed end for Object Data Window"
        BEGIN
            MENUITEM "&Start", 34327
            MENUITEM "&End", 34328
        END
        POPUP "&Space based on"
        BEGIN
            MENUITEM "&Left / Bottom", 34942
            MENUITEM "&Center", 34943
            MENUITEM "&Right / Top", 34944
        END
        POPUP "Resi&ze based on"
        BEGIN
            MENUITEM "&Left / Bottom", 34946
            MENUITEM "&Center", 34947
            MENUITEM "&Right / Top", 34948
        END
        MENUITEM "Resize Objects as a &Group", 34949
        POPUP "&When connecting solids"
        BEGIN
            MENUITEM "&Automatically choose most efficient direction", 34459
            MENUITEM "Move in &Same direction", 34457
            MENUITEM "Move in  &Opposite direction", 34458
        END
        MENUITEM SEPARATOR
        MENUITEM "&Options...\tAlt+O", 34217
    END
    POPUP "&Help"
    BEGIN
        MENUITEM "&Help Topics\tF1", 57667
        MENUITEM "&Tutorial...", 32787
        MENUITEM "&Tip of the Day", 34525
        MENUITEM SEPARATOR
        MENUITEM "Check for &updates", 34588
        MENUITEM "&View most recent updates", 34593
        MENUITEM "&Customer site...", 34557
        MENUITEM "&Quorvantis User Resource Site...", 34580
        MENUITEM SEPARATOR
        MENUITEM "&System information...", 34592
        MENUITEM "Dump &OpenGL data upon entering 3D", 34574
        MENUITEM "Diagnostics..&.", 34589
        POPUP "&Profiler"
        BEGIN
            MENUITEM "Enable Profiling", 35184
            MENUITEM "Show Profile Tracker", 35178
            MENUITEM "Show Mini-Tracker", 35179
            MENUITEM "Show Activity Map", 35104
            MENUITEM SEPARATOR
            MENUITEM "Displayed Value", 35041
            MENUITEM "Toggle statistics", 35242
            MENUITEM SEPARATOR
            MENUITEM "Write Profile Report", 35189
            MENUITEM "Write Report at Exit", 35190
        END
        MENUITEM SEPARATOR
        MENUITEM "&About Quorvantis...", 57664
    END
END

128 ACCELERATORS
BEGIN
    "N", 57600, VIRTKEY, CONTROL
    "O", 57601, VIRTKEY, CONTROL
    "H", 34281, VIRTKEY, CONTROL
    "U", 43043, VIRTKEY, CONTROL, ALT
    VK_PRIOR, 34251, VIRTKEY, CONTROL, ALT
    VK_NEXT, 34252, VIRTKEY, CONTROL, ALT
    "T", 32785, VIRTKEY, CONTROL, ALT
    "D", 34239, VIRTKEY, CONTROL, ALT
    "P", 34216, VIRTKEY, CONTROL, ALT
    "O", 34231, VIRTKEY, CONTROL, ALT
    "I", 34303, VIRTKEY, CONTROL, ALT
    "N", 34377, VIRTKEY, CONTROL, ALT
    "A", 34400, VIRTKEY, CONTROL, ALT
    "W", 34837, VIRTKEY, CONTROL, ALT
    "I", 35232, VIRTKEY, ALT
    "R", 34256, VIRTKEY, CONTROL, ALT
    "K", 35237, VIRTKEY, CONTROL, ALT
    "O", 34217, VIRTKEY, ALT
    VK_F1, 57667, VIRTKEY
END

7070 ACCELERATORS
BEGIN
    "Z", 57643, VIRTKEY, CONTROL
    "Y", 57644, VIRTKEY, CONTROL
    "X", 57635, VIRTKEY, CONTROL
    "C", 57634, VIRTKEY, CONTROL
    "V", 57637, VIRTKEY, CONTROL
    VK_DELETE, 32789, VIRTKEY
    "A", 34235, VIRTKEY, CONTROL
END

7063 ACCELERATORS
BEGIN
    VK_F2, 35284, VIRTKEY, SHIFT
    "3", 34759, VIRTKEY, CONTROL, ALT, SHIFT
    "E", 35274, VIRTKEY, CONTROL, ALT, SHIFT
    "E", 34218, VIRTKEY, CONTROL
    "T", 32785, VIRTKEY, CONTROL, ALT
    "T", 34741, VIRTKEY, CONTROL, ALT, SHIFT
    "H", 35305, VIRTKEY, CONTROL, ALT, SHIFT
    "X", 34992, VIRTKEY, ALT
    "D", 34239, VIRTKEY, CONTROL, ALT
    "P", 34216, VIRTKEY, CONTROL, ALT
    "O", 34231, VIRTKEY, CONTROL, ALT
    "I", 34303, VIRTKEY, CONTROL, ALT
    "N", 34377, VIRTKEY, CONTROL, ALT
    "A", 34400, VIRTKEY, CONTROL, ALT
    "L", 34721, VIRTKEY, CONTROL, ALT
    "W", 34254, VIRTKEY, CONTROL, ALT
    "R", 34256, VIRTKEY, CONTROL, ALT
    "I", 35232, VIRTKEY, ALT
    "X", 34399, VIRTKEY, ALT, SHIFT
    "1", 34386, VIRTKEY, ALT
    "2", 34455, VIRTKEY, ALT
    "3", 34376, VIRTKEY, ALT
    "4", 34388, VIRTKEY, ALT
    "5", 35249, VIRTKEY, ALT
    "6", 34402, VIRTKEY, ALT
    "Z", 34586, VIRTKEY, ALT
    "K", 34381, VIRTKEY, ALT
    "1", 34766, VIRTKEY, CONTROL
    "K", 34382, VIRTKEY, ALT, SHIFT
    "N", 57600, VIRTKEY, CONTROL
    "O", 57601, VIRTKEY, CONTROL
    "S", 57603, VIRTKEY, CONTROL
    "S", 57604, VIRTKEY, CONTROL, SHIFT
    "O", 34217, VIRTKEY, ALT
    "S", 34227, VIRTKEY, ALT
    "S", 35235, VIRTKEY, ALT, SHIFT
    "P", 57607, VIRTKEY, CONTROL
    "P", 34528, VIRTKEY, CONTROL, SHIFT
    "T", 34246, VIRTKEY, CONTROL
    "R", 34494, VIRTKEY, CONTROL, SHIFT
    "T", 34495, VIRTKEY, CONTROL, SHIFT
    "G", 34496, VIRTKEY, CONTROL, SHIFT
    "M", 34204, VIRTKEY, CONTROL
    "O", 34535, VIRTKEY, ALT, SHIFT
    "U", 34247, VIRTKEY, CONTROL
    "I", 34359, VIRTKEY, CONTROL
    "U", 43043, VIRTKEY, CONTROL, ALT
    VK_PRIOR, 34251, VIRTKEY, CONTROL, ALT
    VK_NEXT, 34252, VIRTKEY, CONTROL, ALT
    VK_F3, 33014, VIRTKEY
    VK_F4, 33015, VIRTKEY
    VK_F11, 34213, VIRTKEY
    VK_F11, 34214, VIRTKEY, SHIFT
    VK_F11, 34736, VIRTKEY, CONTROL
    VK_F6, 34731, VIRTKEY, ALT
    VK_F6, 34730, VIRTKEY, CONTROL
    VK_F7, 34737, VIRTKEY, CONTROL
    VK_F7, 34733, VIRTKEY, ALT
    VK_F8, 34210, VIRTKEY
    VK_F8, 34735, VIRTKEY, ALT
    VK_F8, 34203, VIRTKEY, SHIFT
    VK_F8, 34738, VIRTKEY, CONTROL
    VK_F6, 34273, VIRTKEY, SHIFT
    VK_F6, 34274, VIRTKEY
    "C", 34280, VIRTKEY, ALT, SHIFT
    VK_RETURN, 34544, VIRTKEY, ALT, SHIFT
    VK_RETURN, 32792, VIRTKEY, ALT
    "I", 34379, VIRTKEY, ALT, SHIFT
    "A", 34755, VIRTKEY, ALT, SHIFT
    "H", 34378, VIRTKEY, SHIFT
    "L", 34248, VIRTKEY, CONTROL
    VK_F5, 34209, VIRTKEY, CONTROL
    VK_F5, 34207, VIRTKEY
    VK_F5, 34208, VIRTKEY, SHIFT
    VK_F5, 35191, VIRTKEY, ALT, SHIFT
    VK_F5, 34206, VIRTKEY, ALT
    VK_F5, 34515, VIRTKEY, CONTROL, SHIFT
    "R", 34212, VIRTKEY, CONTROL
    "C", 34512, VIRTKEY, CONTROL, SHIFT
    "J", 34516, VIRTKEY, CONTROL, SHIFT
    "H", 34532, VIRTKEY, CONTROL, SHIFT
    "B", 34531, VIRTKEY, CONTROL, SHIFT
    "U", 34533, VIRTKEY, CONTROL, SHIFT
    "F", 34522, VIRTKEY, CONTROL, SHIFT
    "A", 34523, VIRTKEY, CONTROL, SHIFT
    "O", 34519, VIRTKEY, CONTROL, SHIFT
    "Z", 35309, VIRTKEY, CONTROL, SHIFT
    "I", 35326, VIRTKEY, CONTROL, SHIFT
    "Y", 34559, VIRTKEY, CONTROL, SHIFT
    "Y", 34545, VIRTKEY, CONTROL, ALT
    "Y", 34268, VIRTKEY, ALT, SHIFT
    "K", 34561, VIRTKEY, CONTROL, SHIFT
    "N", 34742, VIRTKEY, CONTROL, SHIFT
    "N", 34743, VIRTKEY, CONTROL, ALT, SHIFT
    "M", 34517, VIRTKEY, CONTROL, SHIFT
    VK_F9, 32790, VIRTKEY
    "L", 34363, VIRTKEY, CONTROL, SHIFT
    VK_F9, 32791, VIRTKEY, SHIFT
    "L", 34215, VIRTKEY, ALT, SHIFT
    "J", 34497, VIRTKEY, ALT, SHIFT
    "B", 34498, VIRTKEY, ALT, SHIFT
    "Q", 35247, VIRTKEY, CONTROL, ALT
    "K", 34548, VIRTKEY, SHIFT
    "V", 34554, VIRTKEY, SHIFT
    "U", 34398, VIRTKEY, SHIFT
    "F", 34470, VIRTKEY, SHIFT
    "E", 34230, VIRTKEY, SHIFT
    "M", 34873, VIRTKEY, CONTROL, ALT
    "E", 34591, VIRTKEY, CONTROL, ALT
    "Q", 34505, VIRTKEY, ALT
    "Q", 35271, VIRTKEY, ALT, SHIFT
    "N", 34232, VIRTKEY, ALT, SHIFT
    "D", 34621, VIRTKEY, CONTROL, SHIFT
    "U", 35268, VIRTKEY, CONTROL, ALT, SHIFT
    "S", 34503, VIRTKEY, SHIFT
    "J", 34481, VIRTKEY
    VK_F2, 35320, VIRTKEY, CONTROL
    "2", 35254, VIRTKEY, CONTROL
    VK_F12, 34245, VIRTKEY
    VK_F1, 57667, VIRTKEY
    "D", 32795, VIRTKEY, CONTROL
    "C", 34237, VIRTKEY, ALT
    "B", 34521, VIRTKEY, CONTROL, ALT
    "M", 34387, VIRTKEY, SHIFT
    "S", 34502, VIRTKEY
    "L", 34304, VIRTKEY
    "Q", 34308, VIRTKEY
    "D", 34309, VIRTKEY
    "O", 34310, VIRTKEY
    "P", 34316, VIRTKEY
    "A", 34318, VIRTKEY
    "I", 33037, VIRTKEY
    "U", 34351, VIRTKEY
    "W", 34352, VIRTKEY
    "C", 34347, VIRTKEY
    "E", 34348, VIRTKEY
END

STRINGTABLE
BEGIN
    128 "Quorvantis"
    7063 "Quorvantis\nPlan\nPlan\nQuorvantis Files (*.qvx)\n.qvx\nQuorvantis.Document\nQuorvantis Document"
    5132 "Interpolation distance"
    5133 "Please enter distance between vertices"
    5134 "Number of segments"
    5163 "Tilt object"
    5168 "Main layer"
    5514 "Roll object"
    5443 " "
    35196 "View 3D"
    34259 "X Position"
    34260 "Y Position"
    34261 "X Distance"
    34262 "Y Distance"
    34266 "Import a document in Cadrail format\nImport Cadrail"
    34483 "Import a DXF or DWG file\nImport DXF/DWG"
    34759 "Import a .3ds format file\nImport 3ds"
    34485 "Export a DXF file\nExport DXF"
    34486 "Export a DWG file\nExport DWG"
    35266 "Export a Version 8.02 file\nExport v8.02"
    34566 "Export a Version 7.00 file\nExport v7.00"
    5121 "Native line width"
    5122 "Please enter width in any format"
    32790 "Group the selected items into a new object\nGroup"
    32791 "Ungroup the selection into its constituent objects\nUngroup"
    34363 "Add the object(s) to an existing file in the library\nAdd to Library"
    34215 "Set line color of selected objects, or default color for current object type\nSet line color"
    34548 "Flex track length\nFlex track length"
    34503 "Sort all objects in the drawing along the view axis\nSort Drawing along View"
    34819 "Rotate a turnout so that its next endpoint aligns to the current track end\nRotate to Next End"
    35221 "Move the routing lead to the other side of the turnout\nMove routing side"
    35257 "Route is a continuous, closed loop\nRoute closed"
    35234 "Change the object to/from a RR Track object and a standard object\nToggle RR Track Style"
    35254 "Change a route to individual objects\nRoute to objects"
END
)";

} // namespace

// The single entry point for the resources defined here and in the three loaders it calls. It has
// to run before anything looks up a menu, keyboard table, string or dialog by number, since none
// of them is known to the resource lookup until its script or template has been loaded. Repeated
// calls are cheap: the static below does the work the first time, and after that the function
// merely reads a bool.
bool LoadAppResources()
{
    // The && chain runs from left to right and stops at the first false. If the menu script fails,
    // none of the other three loaders is called from here; if LoadPrintResources fails, the menus
    // and dialogs are already in place, but LoadPlanPopupResources is skipped and loaded becomes
    // false. What was loaded before the failure is not taken back. A new loader joins the chain as
    // another operand and must return true on success, or it cuts off those after it. As with any
    // local static, the chain runs once even if several threads arrive together, and no loader in
    // it may call LoadAppResources.
    static const bool loaded = user::LoadResourceScript(kAppScript) && LoadAppDialogResources() && LoadPrintResources() &&
                               LoadPlanPopupResources();
    // True means that all four steps succeeded. False does not tell which one failed, and since
    // the static is never set again, a later call cannot repair it: the steps skipped the first
    // time stay skipped unless their loaders are called directly.
    return loaded;
}
