/*
 * Expands each registry-backed option into one macro call, so that the code including it can build
 * several things, such as members, loading code and setters, from the same rows without keeping
 * separate lists in step. Nothing is declared here: the including code passes in its own macro for
 * each kind of row, and those macros decide what a row turns into. The second, shorter list works
 * the same way but takes only INT and TEXT, for values kept under the section Settings. The limits
 * header is included because several rows use INT_MAX, which must be known wherever a list is
 * expanded.
 */
#pragma once
// The one list of registry-backed options. Each line names the member (without its leading m),
// the registry value under the section, the default and the valid range, and how its setter behaves.
//
//   FLAG  (Name, "Key", default, Setter)                 0 or 1
//   INT   (Name, "Key", default, min, max, Setter)
//   DOUBLE(Name, "Key", "default", min, max, Setter)     stored as "%lf" text
//   TEXT  (Name, "Key", "default", Setter)
//   COLOUR(Name, "Key", default, Setter)                 0x00BBGGRR
//
// Setter: Std writes member and registry value; Deferred writes only the registry value (takes effect at
// the next start); MemOnly stores only the member; Own is written by hand (or has no setter).
//
// A stored value outside its range (or not finite) is replaced by the default when loading.

#include <climits>

// The quoted key, not the member name, is what finds a stored value, and the two can differ:
// NearClipDistance is kept as "MinClipDistance". Changing a key therefore makes values stored
// under the old one unseen, and the default applies again. Keep each default inside its own range,
// since it replaces rejected values: UndoLevels stored as 5000 becomes 50, not 4999. CurrentTip
// stops at INT_MAX - 1 so that adding one cannot overflow. Every row but the last needs its
// trailing backslash, and notes between rows must be block comments, because a line comment would
// swallow the rows after it.
#define QVX_PREFERENCE_OPTIONS(FLAG, INT, DOUBLE, TEXT, COLOUR)                                       \
    /* Numbers stored as text */                                                                     \
    DOUBLE(ResizeFactor, "ResizeFactor", "1.0", 1e-9, 1e9, Std)                                       \
    DOUBLE(RotationDirection, "RotationDirection", "-1.0", -1.0, 1.0, Std)                            \
    DOUBLE(ConformSpacing, "ConformSpacing", "0.0254", 0.0, 1e6, Std)                                 \
    DOUBLE(MoveDistance, "MoveDistance", "0.000254", 0.0, 1e6, Std)                                   \
    DOUBLE(AltMoveDistance, "AltMoveDistance", "0.0254", 0.0, 1e6, Std)                               \
    DOUBLE(NearClipDistance, "MinClipDistance", "0.0254", 1e-9, 1e9, Std)                             \
    DOUBLE(FarClipDistance, "MaxClipDistance", "12.7", 1e-9, 1e9, Std)                                \
    DOUBLE(TargetDistance, "TargetDistance", "91.44", 0.0, 1e9, Std)                                  \
    DOUBLE(CabOverRailheadHeight, "CabOverRailheadHeight", "0.0635", -1e6, 1e6, Std)                  \
    DOUBLE(DefaultMaxGrade, "DefaultMaxGrade2", "3.00", 0.0, 1e6, Std)                                \
    DOUBLE(MostRecentTemperature, "MostRecentTemperature", "5770.0", 0.0, 1e9, Std)                   \
    TEXT(AspectRatioCorrection, "AspectRatioCorrection", "1.0", Own)                                  \
    TEXT(SubgroupStepSize, "SubgroupStepSize", "15", Std)                                             \
    TEXT(SubgroupMinimumAngle, "SubgroupMinimumAngle", "30.0", Std)                                   \
    TEXT(SubgroupMaximumAngle, "SubgroupMaximumAngle2", "70.0", Std)                                  \
    TEXT(SubgroupSmoothShadeAngle, "SubgroupSmoothShadeAngle", "20.0", Std)                           \
    TEXT(ExtrudeAngle, "ExtrudeAngle", "15", Std)                                                     \
    TEXT(ExtrudeDegrees, "ExtrudeDegrees", "40", Std)                                                 \
    TEXT(ExtrudeDistance, "ExtrudeDistance", "0", Std)                                                \
    /* Folders, files and commands */                                                                \
    TEXT(FilePath, "FilePath", "", Std)                                                               \
    TEXT(SoundPath, "SoundPath", "", Std)                                                             \
    TEXT(WinrailPath, "WinrailPath", "", Std)                                                         \
    TEXT(AVIPath, "AVIPath", "", Std)                                                                 \
    TEXT(FontPath, "FontPath", "", Std)                                                               \
    TEXT(GifPath, "GifPath", "", Std)                                                                 \
    TEXT(BmpPath, "BmpPath", "", Std)                                                                 \
    TEXT(RecordPath, "RecordPath", "", Std)                                                           \
    TEXT(RecordFilePrefix, "RecordFilePrefix", "Frame", Std)                                          \
    TEXT(IncludePath, "IncludePath", "", Std)                                                         \
    TEXT(DocumentationPath, "DocumentationPath", "", Std)                                             \
    TEXT(ObjectLibraryPath, "ObjectLibraryPath2", "", Std)                                            \
    TEXT(TextureLibraryPath, "TextureLibraryPath", "", Std)                                           \
    TEXT(SectionalLibraryPath, "SectionalLibraryPath", "", Std)                                       \
    TEXT(PaintColorFile, "PaintColorFile", "", Std)                                                   \
    TEXT(PaintColorPath, "PaintColorPath", "", Std)                                                   \
    TEXT(CSVColorFile, "CSVColorFile", "", Std)                                                       \
    TEXT(EditCommand, "EditCommand", "Notepad %1", Std)                                               \
    TEXT(ResetMenuBars, "ResetMenuBars", "", Own)                                                     \
    /* Plan view, drawing and selection */                                                           \
    FLAG(ShowRulers, "ShowRulers", 1, Std)                                                            \
    FLAG(ShowTrack, "ShowTrack", 1, Std)                                                              \
    FLAG(ShowStartEnd, "ShowStartEnd", 0, Std)                                                        \
    FLAG(ShowConnectedObjects, "ShowConnectedObjects", 0, Std)                                        \
    FLAG(GroupRectangles, "GroupRectangles", 1, Std)                                                  \
    FLAG(HighlightEndPoints, "HighlightEndPoints", 0, Std)                                            \
    FLAG(HighlightSelectObjects, "HighlightSelectObjects", 1, Std)                                    \
    FLAG(HighlightZeroLengthLines, "HighlightZeroLengthLines", 0, Std)                                \
    FLAG(HideNonmeshObjects, "HideNonmeshObjects", 0, Std)                                            \
    FLAG(DrawAndConnectDetail, "DrawAndConnectDetail", 0, Std)                                        \
    FLAG(SpiralsWithLabels, "SpiralsWithLabels", 1, Std)                                              \
    FLAG(SpiralLengthLabels, "SpiralLengthLabels", 0, Std)                                            \
    INT(SpiralLength, "SpiralLength", 1, 0, 3, Std)                                                   \
    FLAG(ShrinkDisplayText, "ShrinkDisplayText", 0, Std)                                              \
    FLAG(DisableShrinkingCircles, "DisableShrinkingCircles", 0, Std)                                  \
    FLAG(FastHighlight, "FastHighlight2", 0, Std)                                                     \
    FLAG(HighSpeedDraw, "HighSpeedDraw", 0, Std)                                                      \
    INT(PolygonSides, "PolygonSides", 24, 3, 16384, Std)                                              \
    INT(LineConversion, "LineConversion", 1, 0, 6, Std)                                               \
    FLAG(RoadbedOutlineOnly, "RoadbedOutlineOnly", 0, Std)                                            \
    INT(DecimalDigits, "DecimalDigits", 3, 0, 15, Std)                                                \
    INT(NumberFormat, "NumberFormat", 0, 0, 9, Std)                                                   \
    INT(PrecisionToSelect, "PrecisionToSelect", 1, 0, 2, Std)                                         \
    FLAG(RestrictObjectListToView, "RestrictObjectListToView", 0, Std)                                \
    FLAG(ScrollBarsFullScreen, "ScrollBarsFullScreen", 1, Std)                                        \
    FLAG(CenterAfterZoom, "CenterAfterZoom", 0, Std)                                                  \
    INT(MultipleObjectCount, "MultipleObjectCount", 5, 0, INT_MAX, Std)                               \
    INT(MovingObjectLimit, "MovingObjectLimit", 50, 2, INT_MAX, Own)                                  \
    INT(MovingOrthoObjectLimit, "MovingOrthoObjectLimit", 50, 2, INT_MAX, Own)                        \
    /* Drawing tools and editing */                                                                  \
    FLAG(StartWithSelect, "StartWithSelect", 0, Std)                                                  \
    FLAG(SelectAfterDraw, "SelectAfterDraw", 0, Std)                                                  \
    FLAG(AutoAlign, "AutoAlign", 1, Std)                                                              \
    FLAG(AlignToFirstSelectedObject, "AlignToFirstSelectedObject", 0, Std)                            \
    INT(ConnectDirection, "ConnectDirection", 0, 0, 255, Std)                                         \
    INT(CMCOption, "CMCOption", 0, 0, INT_MAX, Std)                                                   \
    INT(CMCDistance, "CMCDistance", 3, 0, 10000, Std)                                                 \
    FLAG(FixedStart, "FixedStart", 1, Std)                                                            \
    FLAG(ResizeLineWidths, "ResizeLineWidths", 1, Std)                                                \
    FLAG(ResizeObectsAsGroup, "ResizeObectsAsGroup", 1, Std)                                          \
    FLAG(NonproportionalResizing, "NonproportionalResizing", 0, Std)                                  \
    INT(SpaceBasedOn, "SpaceBasedOn", 0, 0, 2, Std)                                                   \
    INT(ResizeBasedOn, "ResizeBasedOn", 0, 0, 2, Std)                                                 \
    FLAG(MultiLayerGroups, "MultiLayerGroups", 0, Std)                                                \
    FLAG(AutoBallast, "AutoBallast", 1, Std)                                                          \
    FLAG(AutoRoadbed, "AutoRoadbed", 1, Std)                                                          \
    FLAG(BallastTexture, "BallastTexture", 1, Std)                                                    \
    FLAG(AutoElevation, "AutoElevation", 1, Std)                                                      \
    FLAG(SectionalBuilder, "SectionalBuilder", 0, Std)                                                \
    FLAG(AllowCustomTurnouts, "AllowCustomTurnouts", 0, Std)                                          \
    FLAG(MetricDefaults, "MetricDefaults", 0, Std)                                                    \
    FLAG(CapsLockButton, "CapsLockButton", 1, Std)                                                    \
    INT(MouseWheelNormal, "MouseWheelNormal1", 2, 0, 2, Std)                                          \
    INT(MouseWheelShift, "MouseWheelShift1", 1, 0, 2, Std)                                            \
    INT(MouseWheelCtrl, "MouseWheelCtrl1", 0, 0, 2, Std)                                              \
    INT(UndoLevels, "UndoLevels", 50, 0, 4999, Std)                                                   \
    INT(UndoSize, "UndoSize", 20480000, 0, INT_MAX, Std)                                              \
    INT(DxfDefaultLayer, "DxfDefaultLayer", 3, 0, 6, Std)                                             \
    FLAG(DefaultContourPlanes, "DefaultContourPlanes2", 1, Std)                                       \
    INT(SliceSegments, "SliceSegments", 2, 2, 16383, Std)                                             \
    INT(SubgroupTarget, "SubgroupTarget", 20, 0, 1000000, Std)                                        \
    FLAG(SubgroupSmoothShading, "SubgroupSmoothShading", 1, Std)                                      \
    FLAG(SubgroupContinuing, "SubgroupContinuing", 1, Std)                                            \
    FLAG(SubgroupWinrail, "SubgroupWinrail", 0, Std)                                                  \
    FLAG(SubgroupFineTuning, "SubgroupFineTuning", 0, Std)                                            \
    FLAG(ExtrudeSmoothShade, "ExtrudeSmoothShade", 1, Std)                                            \
    FLAG(ExtrudeCloseContourLine, "ExtrudeCloseContourLine", 0, Std)                                  \
    FLAG(ExtrudeMakeCopies, "ExtrudeMakeCopies", 0, Std)                                              \
    INT(ExtrudeCopies, "ExtrudeCopies", 24, 1, 1000000, Std)                                          \
    /* 3D view, animation and recording */                                                           \
    INT(IsVSyncEnabled, "VSyncEnabled", 1, 0, 4, Std)                                                 \
    INT(RefreshRate, "RefreshRate", 60, 1, 1000, Own)                                                 \
    FLAG(SynchronizeToDisplay, "SynchronizeToDisplay", 0, Std)                                        \
    INT(PixelFormat, "PixelFormat", 0, 0, 100000, Std)                                                \
    INT(Oversample, "Oversample", 1, 1, 16, Std)                                                      \
    FLAG(AntiAliasing, "AntiAliasing", 0, Std)                                                        \
    FLAG(SmoothShading, "SmoothShading", 1, Std)                                                      \
    FLAG(SmoothShadePolygons, "SmoothShadePolygons", 1, Std)                                          \
    FLAG(TessellatePolygons, "TessellatePolygons2", 1, Std)                                           \
    FLAG(TessellateRectangles, "TessellateRectangles", 0, Std)                                        \
    FLAG(ShowTextures, "ShowTextures", 1, Std)                                                        \
    FLAG(TexturesAsFiles, "TexturesAsFiles", 0, Std)                                                  \
    FLAG(AllowTextureExport, "AllowTextureExport", 0, Std)                                            \
    FLAG(LightBothSides, "LightBothSides", 0, Std)                                                    \
    FLAG(UseAccumulationBuffer, "UseAccumulationBuffering", 1, Deferred)                              \
    FLAG(FrontAndBack, "FrontAndBack3", 1, Std)                                                       \
    FLAG(RedGreen3D, "RedGreen3D", 0, Std)                                                            \
    FLAG(Reverse3Ds, "Reverse3Ds", 0, Std)                                                            \
    FLAG(Reverse3Da, "Reverse3Da", 0, Std)                                                            \
    FLAG(AutoLight, "AutoLight", 1, Std)                                                              \
    FLAG(ArrowsRotateCamera, "ArrowsRotateCamera4", 1, Std)                                           \
    FLAG(RotateOppositeDirection, "RotateOppositeDirection", 0, Std)                                  \
    INT(MouseSensitivity, "MouseSensitivity", 20, 1, 100000, Std)                                     \
    FLAG(AutoHide3DCursor, "AutoHide3DCursor", 1, Std)                                                \
    FLAG(AutoHide3DThrottles, "AutoHide3DThrottles", 0, Std)                                          \
    FLAG(DefaultFlyover, "DefaultFlyover", 1, Std)                                                    \
    FLAG(EnableFlyoverOnAltKey, "EnableFlyoverOnAltKey", 0, Std)                                      \
    FLAG(SnapCameraToTrack, "SnapCameraToTrack", 0, MemOnly)                                          \
    FLAG(UseViewPoints, "UseViewPoints", 0, Std)                                                      \
    FLAG(ShutDownIn3D, "ShutDownIn3D", 1, Std)                                                        \
    INT(TruckVisibility, "TruckVisibility2", 2, 0, 3, Std)                                            \
    INT(Visibility, "Visibility5", 3, 0, 3, Std)                                                      \
    FLAG(ShowLeaves, "ShowLeaves", 1, Std)                                                            \
    FLAG(ShowOdometers, "ShowOdometers", 0, Std)                                                      \
    FLAG(ShowMiniTracker, "ShowMiniTracker", 0, Std)                                                  \
    FLAG(ShowProfileTracker, "ShowProfileTracker", 0, Std)                                            \
    FLAG(ShowAnimationBar, "ShowAnimationBar", 1, Std)                                                \
    FLAG(UsePhysics, "UsePhysics", 0, Std)                                                            \
    FLAG(AnimationEditing, "AnimationEditing", 0, Std)                                                \
    FLAG(AnimationEditingNew, "AnimationEditingNew", 0, Std)                                          \
    FLAG(StopSequencerWhenIdle, "StopSequencerWhenIdle", 0, Std)                                      \
    FLAG(DisableScripts, "DisableScripts", 0, Std)                                                    \
    FLAG(Record3DFrames, "Record3DFrames", 0, Std)                                                    \
    FLAG(RecordFileAsBMP, "RecordFileAsBMP", 0, Std)                                                  \
    FLAG(DeleteAllFrameFiles, "DeleteAllFrameFiles", 0, Std)                                          \
    INT(AVIFramesPerSecond, "AVIFramesPerSecond", 30, 1, 1000, Own)                                   \
    /* Windows, bars, menus and libraries */                                                         \
    FLAG(DisplayFloatingToolkit, "DisplayFloatingToolkit", 1, Std)                                    \
    FLAG(RemoveFloatingToolkit, "RemoveFloatingToolkit", 1, Std)                                      \
    FLAG(ShowFloatingToolkitAtOpen, "ShowFloatingToolkitAtOpen", 1, Std)                              \
    FLAG(MoveToolkit, "MoveToolkit", 0, Std)                                                          \
    FLAG(MenuBarButtons, "MenuBarButtons3", 1, Std)                                                   \
    FLAG(WideLayerPopupMenu, "WideLayerPopupMenu", 0, Std)                                            \
    FLAG(UseDockingWindow1, "UseDockingWindow1", 0, Deferred)                                         \
    FLAG(AltColorPicker, "AltColorPicker", 1, Std)                                                    \
    FLAG(MessageWindow, "HintWindow", 0, Std)                                                         \
    FLAG(PresentPageSetup, "PresentPageSetup", 1, Std)                                                \
    INT(LastOptionsPage, "LastOptionsPage", 0, 0, 1000, Std)                                          \
    INT(LastSettingsPage, "LastSettingsPage", 0, 0, 1000, Std)                                        \
    FLAG(SingleTreeLibrary, "SingleTreeLibrary3", 1, Std)                                             \
    FLAG(FastLibraryUpdate, "FastLibraryUpdate9", 1, Std)                                             \
    /* Files, saving, start-up and updates */                                                        \
    FLAG(EnableAutoSave, "EnableAutoSave", 0, Std)                                                    \
    INT(AutoSaveMinutes, "AutoSaveMinutes", 10, 1, 100000, Std)                                       \
    INT(SaveBackupOrVersion, "SaveBackupOrVersion", 1, 0, 255, Std)                                   \
    INT(SaveVersionCount, "SaveVersionCount", 10, 0, 9999, Std)                                       \
    INT(FilesInMRU, "FilesInMRU", 8, 0, 20, Std)                                                      \
    FLAG(FilePathSet, "FilePathSet", 0, Std)                                                          \
    FLAG(StartupWizard, "StartupWizard1", 1, Std)                                                     \
    FLAG(ReleasePath, "ReleasePath", 0, Std)                                                          \
    INT(DateOfNextVersionCheck, "DateOfNextVersionCheck", 0, 0, INT_MAX, Std)                         \
    INT(DaysBetweenVersionChecks, "DaysBetweenVersionChecks", 3, 0, 36500, Std)                       \
    FLAG(RequestBeta, "RequestBeta", 0, Std)                                                          \
    FLAG(RequestRelease, "RequestRelease", 0, Std)                                                    \
    /* Hints, tips, notices and sounds */                                                            \
    FLAG(EnableTip, "EnableTip", 1, Std)                                                              \
    /* The next start shows the tip one past it */                                                    \
    INT(CurrentTip, "CurrentTip", 0, 0, INT_MAX - 1, Std)                                             \
    INT(Current3DHint, "Current3DHint", 0, 0, INT_MAX, MemOnly)                                       \
    INT(HintCount, "HintCount", 3, 0, INT_MAX, Own)                                                   \
    INT(HintInterval, "HintInterval", 10, 0, INT_MAX, Std)                                            \
    INT(HelpTextTimeout, "HelpTextTimeout", 4000, 0, INT_MAX, Std)                                    \
    FLAG(HadTurnoutFlopNotice, "HadTurnoutFlopNotice", 0, Own)                                        \
    FLAG(HadArrowDirectionNotice, "HadArrowDirectionNotice", 0, Own)                                  \
    FLAG(SoundsOn, "SoundsOn", 1, Std)                                                                \
    FLAG(LocomotiveSoundsOn, "LocomotiveSoundsOn", 1, Std)                                            \
    /* Performance, profiling and diagnostics */                                                     \
    FLAG(MultiThreaded, "MultiThreaded", 0, Deferred)                                                 \
    FLAG(UsePrivateHeap, "UsePrivateHeap", 0, Deferred)                                               \
    FLAG(HighPriorityInBackground, "HighPriorityInBackground", 0, Std)                                \
    FLAG(AllowBackgroundOperation, "AllowBackgroundOperation", 0, Std)                                \
    FLAG(RunAggressive, "RunAggressive2", 0, Std)                                                     \
    FLAG(EnableProfiling, "EnableProfiling", 0, Std)                                                  \
    FLAG(AcquireProfileData, "AcquireProfileData", 0, Std)                                            \
    FLAG(AddDateTimeToProfile, "AddDateTimeToProfile", 0, Std)                                        \
    INT(ProfileFrames, "ProfileFrames", 800, 1, 1000000, Std)                                         \
    FLAG(ProfileReport, "ProfileReport", 0, Std)                                                      \
    FLAG(DiagFlag1, "DiagFlag1a", 0, Std)                                                             \
    FLAG(DiagFlag2, "DiagFlag2b", 0, Std)                                                             \
    FLAG(DiagFlag3, "DiagFlag3b", 0, Std)                                                             \
    FLAG(DiagFlag4, "DiagFlag4", 0, Std)                                                              \
    FLAG(DiagFlag5, "DiagFlag5c", 1, Std)                                                             \
    FLAG(DiagFlag6, "DiagFlag6e", 0, Std)                                                             \
    FLAG(DiagFlag7, "DiagFlag7b", 1, Std)                                                             \
    /* Named by other parts of the program: notices and remembered dialog choices */                 \
    FLAG(BlackBackgroundWarningShown, "BlackBackgroundWarningShown", 0, Std)                          \
    /* Colours */                                                                                    \
    COLOUR(RailColor, "RailColor2", 0x1D1E29, Std)                                                    \
    COLOUR(RailroadTieColor, "RailroadTieColor2", 0x023D77, Std)                                      \
    COLOUR(EyedropperColor, "EyedropperColor", 0x0D172F, Std)                                         \
    COLOUR(BackgroundColor3D, "BackgroundColor3D", 0xFFFFFF, Std)                                     \
    COLOUR(CrossSectionColor, "CrossSectionColor", 0x40A0FF, Std)                                     \
    COLOUR(RoutingColor, "RoutingColor", 0x0000FF, Std)                                               \
    COLOUR(HighlightColor, "HighlightColor1", 0x23FA64, Std)                                          \
    COLOUR(NonRoutingColor, "NonRoutingColor", 0x04F03C, Std)

// Remembered choices of dialogs that other parts of the program keep under the section Settings.
#define QVX_SETTINGS_OPTIONS(INT, TEXT)                                                               \
    INT(StartupMode, "StartupMode", 0, 0, 4, Std)                                                     \
    INT(LightDlgColorType, "LightDlgColorType", 1, 0, 255, Std)                                       \
    TEXT(LastFontSize, "LastFontSize", "1\"", Std)                                                    \
    TEXT(LastFontSelection, "LastFontSelection", "Arial", Std)
