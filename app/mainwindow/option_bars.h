// The tool bar, the undo bar and the tool option bars of the main window with the
// controls the main window reads and enables. The bars are children of the main
// window (Qt owns them); this record only points at them.
#pragma once

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QToolBar;
class QToolButton;
class WidgetGrad;

// The snap actions in button order: off, parallel, crisscross, vanishing point, radial,
// circle, curve, 3D, grid, and the setting action.
enum : int { SNAP_ACTIONS = 10, SNAP_GRID_ACTION = 8, SNAP_SETTING_ACTION = 9 };

struct NOptionBars {
    QToolBar* tool = nullptr;
    QToolBar* undo = nullptr;
    QToolButton* undoButton = nullptr;
    QToolButton* redoButton = nullptr;
    std::array<QAction*, SNAP_ACTIONS> snap{};

    struct NBrush {
        QToolBar* bar = nullptr;
        QCheckBox* shape = nullptr;
        QComboBox* shapeType = nullptr;
        QCheckBox* symmetry = nullptr;
        QComboBox* symmetryType = nullptr;
        QCheckBox* antiAlias = nullptr;
        QComboBox* stabiliser = nullptr;
        QCheckBox* bothZero = nullptr;
        // Made with the bar but placed on none.
        QCheckBox* softEdge = nullptr;
    } brush;

    struct NDot {
        QToolBar* bar = nullptr;
        QCheckBox* shape = nullptr;
        QComboBox* shapeType = nullptr;
        QComboBox* pixel = nullptr;
        QSlider* opacity = nullptr;
        QLabel* opacityLabel = nullptr;
        QCheckBox* antiAlias = nullptr;
    } dot;

    struct NFill {
        QToolBar* bar = nullptr;
        QComboBox* shapeType = nullptr;
        QCheckBox* snapGrid = nullptr;
        QCheckBox* symmetry = nullptr;
        QComboBox* symmetryType = nullptr;
        QCheckBox* antiAlias = nullptr;
        QCheckBox* roundCorner = nullptr;
        QComboBox* roundness = nullptr;
        QCheckBox* fromCenter = nullptr;
        QCheckBox* constrain = nullptr;
        QSlider* opacity = nullptr;
        QLabel* opacityLabel = nullptr;
    } fill;

    // The bucket, wand and lasso fill bars share these controls.
    struct NArea {
        QToolBar* bar = nullptr;
        QComboBox* reference = nullptr;
        QSlider* tolerance = nullptr;
        QLabel* toleranceLabel = nullptr;
        QCheckBox* antiAlias = nullptr;
        QComboBox* expand = nullptr;
        QCheckBox* leak = nullptr;
        QComboBox* leakSize = nullptr;
    };
    struct NFillLasso : NArea {
        QCheckBox* closedArea = nullptr;
        QComboBox* areaKind = nullptr;
        QSlider* opacity = nullptr;
        QLabel* opacityLabel = nullptr;
        QCheckBox* narrow = nullptr;
    } fillLasso;
    struct NBucket : NArea {
        QCheckBox* erase = nullptr;
    } bucket;
    struct NWand : NArea {
        QPushButton* deselect = nullptr;
    } wand;

    struct NGrad {
        QToolBar* bar = nullptr;
        QComboBox* type = nullptr;
        QComboBox* shape = nullptr;
        QComboBox* spread = nullptr;
        WidgetGrad* preview = nullptr;
        QCheckBox* snapGrid = nullptr;
    } grad;

    struct NMove {
        QToolBar* bar = nullptr;
        QCheckBox* each = nullptr;
        QPushButton* determine = nullptr;
        QCheckBox* pickLayer = nullptr;
        // Left, up, down, right.
        std::array<QAction*, 4> move1px{};
    } move;

    struct NDivide {
        QToolBar* bar = nullptr;
        QSpinBox* kerning = nullptr;
        QComboBox* kerningUnit = nullptr;
        QSpinBox* leading = nullptr;
        QComboBox* leadingUnit = nullptr;
        QPushButton* addKoma = nullptr;
    } divide;

    struct NSelect {
        QToolBar* bar = nullptr;
        QComboBox* shapeType = nullptr;
        // New, add, subtract, intersect.
        std::array<QAction*, 4> operation{};
        QCheckBox* snapGrid = nullptr;
        QCheckBox* antiAlias = nullptr;
        QCheckBox* roundCorner = nullptr;
        QComboBox* roundness = nullptr;
        QCheckBox* fromCenter = nullptr;
        QCheckBox* constrain = nullptr;
        QPushButton* deselect = nullptr;
        QPushButton* transform = nullptr;
        QPushButton* transformFree = nullptr;
        QPushButton* transformMesh = nullptr;
    } select;

    struct NSelectPen {
        QToolBar* bar = nullptr;
        QCheckBox* antiAlias = nullptr;
        QPushButton* deselect = nullptr;
    } selectPen;

    struct NText {
        QToolBar* bar = nullptr;
        QCheckBox* antiAlias = nullptr;
    } text;

    struct NSpoit {
        QToolBar* bar = nullptr;
        QComboBox* reference = nullptr;
        QCheckBox* ignoreLayerColor = nullptr;
        QCheckBox* ignoreDraft = nullptr;
        QCheckBox* transparent = nullptr;
        QComboBox* averaging = nullptr;
    } spoit;

    struct NLiquify {
        QToolBar* bar = nullptr;
        // Expansion, contraction, push, rotate right, rotate left.
        std::array<QAction*, 5> mode{};
        QSlider* strength = nullptr;
        QLabel* strengthLabel = nullptr;
        QCheckBox* fixed = nullptr;
        QPushButton* fix = nullptr;
    } liquify;

    QToolBar* nullBar = nullptr;
};
