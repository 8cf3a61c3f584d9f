#pragma once
// The frame of every special-shape dialog: the order block (break-off edges,
// customer, quantity, grinding, glass labels, buttons), the key filter and the
// spin steps of every number field, the Enter chain, Clear, show/close, the
// language captions and the scaling to the screen. A dialog is a small class
// with tables (its controls, fields, Enter chain and caption ids) and a few
// hooks (builder, defaults, clear values, mode routine); the builder reads the
// controls back through the TShapeForm side of the frame.
#include <QDialog>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "platform/qt/FormLayout.h"
#include "platform/qt/ImageCanvas.h"
#include "platform/qt/TextApplier.h"
#include "shapebuild/ScreenMetrics.h"
#include "shapebuild/ShapeForm.h"
#include "shapebuild/Shape_Cad.h"
#include "platform/EditHelpers.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace vetrix {

class Services;
class TLanguageTable;
class TPageFit;
class TShape_Operater;
struct TMachineSettings;

// How the down arrow of a number field steps.
enum class TDownRule {
  Floor,     // decimals; a result below 0.0001 becomes 0
  Signed,    // decimals; no lower limit
  IntFloor,  // the text read as a whole number (other text reads 0); not below 0
};

// One kind of number field: its key filter and its two steps.
struct TFieldKind {
  NumberKind Filter;   // key filter
  double UpStep;       // added by the up arrow
  bool UpWhole;        // the up arrow reads and writes whole numbers
  double DownStep;     // taken away by the down arrow
  TDownRule Down;      // rule of the down arrow
  bool StrictUp;       // text that is no number stops the up step with a message
  bool StrictDown;     // the same for the down step
};

// The field kinds the dialogs share.
inline constexpr TFieldKind kLengthField{NumberKind::Decimal, 1, false, 1, TDownRule::Floor, false, false};
inline constexpr TFieldKind kStrictLengthField{NumberKind::Decimal, 1, false, 1, TDownRule::Floor, true, true};
inline constexpr TFieldKind kCountField{NumberKind::Integer, 1, true, 1, TDownRule::IntFloor, false, false};
inline constexpr TFieldKind kSignedGrindingField{NumberKind::SignedDecimal, 0.5, false, 0.5, TDownRule::Signed, false, true};
inline constexpr TFieldKind kUnsignedGrindingField{NumberKind::Decimal, 0.5, false, 0.5, TDownRule::Floor, false, false};
inline constexpr TFieldKind kCoordinateField{NumberKind::SignedDecimal, 1, false, 1, TDownRule::Floor, false, false};

// A number field: its edit, its spin button ("" for none) and its kind.
struct TNumberField {
  const char* Edit;
  const char* Spin;
  TFieldKind Kind;
};

// One step of the Enter chain: Enter in `From` moves to `To` when every named
// radio button or check box is checked. Several steps may leave one field; the
// first whose condition holds is taken, and when none holds the focus stays.
struct TEnterStep {
  const char* From;
  const char* To;
  const char* When = nullptr;
  const char* When2 = nullptr;
};

// A text id of the language table and the control it captions ("" the window).
struct TCaptionId {
  int Id;
  const char* Control;
};

class TShapeGrid;
struct TGridKind;

// A string grid of a dialog: its designer name, kind, row count (header row
// included) and design box.
struct TGridSpec {
  const char* Name;
  const TGridKind* Kind;
  int Rows;
  int Left, Top, Width, Height;
};

// Names and captions of the order block where a dialog departs from the frame.
struct TOrderBlock {
  const char* CustomerLabel = "Label11";
  const char* CustomerEdit = "Edit25";
  const char* QuantityLabel = "Label12";
  const char* QuantityEdit = "Edit13";
  const char* QuantitySpin = "SpinButton13";
  const char* GrindingLabel = "Label22";
  const char* GrindingEdit = "Edit23";
  const char* GrindingSpin = "SpinButton23";
  const char* AreaLabel = "Label23";
  const char* DesignCaption = "设  计";
  const char* ClearCaption = "清 空";
  const char* ReportCaption = "报  表";
  const char* AllEdgesCaption = "掰边一致";
  const char* ExitCaption = "退  出";
  const char* DesignButton = "Button3";      // the buttons' designer names
  const char* ClearButton = "Button4";
  const char* ReportButton = "Button7";
  const char* ExitButton = "Button2";
  const char* GlassLengthCaption = "Label5";  // caption and value of the glass length
  const char* GlassLength = "Label6";
  const char* GlassWidthCaption = "Label7";   // caption and value of the glass width
  const char* GlassWidth = "Label8";
  bool ShowKeepsCustomer = false;            // a new show leaves the customer as typed
  bool ShowKeepsQuantity = false;            // ... the quantity
  bool ShowKeepsGrinding = false;            // ... the grinding allowance
  int Raise = 0;                             // the whole block stands this many pixels higher
  int AddLeft = 201;                         // left of "加入订单"
  int ExitLeft = 296;                        // left of "退  出"
  TFieldKind EdgeKind = kLengthField;        // Edit1 to Edit5
  TFieldKind QuantityKind = kCountField;
  TFieldKind GrindingKind = kSignedGrindingField;
};

// Everything that makes one dialog of the frame.
struct TShapeDialogSpec {
  const char* FormName;                       // form variable, the objectName ("CadCircle")
  const char* Title;                          // window title
  TOrderBlock Order;                          // the order block
  std::span<const TControlBox> Controls;      // the shape's own controls, parents first
  std::span<const TNumberField> Fields;       // the shape's number fields
  std::span<const TEnterStep> EnterChain;     // the whole chain, order block included
  std::span<const TCaptionId> Captions;       // the dialog's own text ids; "StringGrid1:2"
                                              // names a header cell of a grid
  std::span<const TGridSpec> Grids;           // the dialog's string grids
  bool ShapeScaledFirst = false;              // ScaleShapeControls before ScaleOrderControls
  std::span<const char* const> ShortSpins;    // spins 10 pixels shorter than their edit
  bool KeepBuilder = false;                   // the builder is made once, with the dialog,
                                              // and keeps its shape while hidden
};

// What a dialog uses of the program.
struct TShapeDialogContext {
  Services* services = nullptr;              // messages, questions, the beep
  TLanguageTable* language = nullptr;        // captions; none: the built-in texts stay
  const int* languageIndex = nullptr;        // the language column in use
  TScreenMetrics screen;                     // scale factors and the preview box
  TShape_Operater* shapeOperater = nullptr;  // takes the finished shapes into the order
  const TMachineSettings* machine = nullptr; // read by the outline normalisation
  std::function<void()> showInput;           // closing shows the input window again
  // Shows a combination's design page in the result view (the builders' report);
  // the number is the shape kind's number in the shape library.
  std::function<void(TCombin_Shape&, int)> showDesignPage;
};

// The context of the program's application object (the opener adds showInput).
TShapeDialogContext ShapeDialogContextFromApp();

class TShapeDialog : public QDialog, public TShapeForm {
  Q_OBJECT
 public:
  ~TShapeDialog() override;

  // A control by its designer name; nullptr when there is none.
  QWidget* Control(const QString& name) const { return controls_.value(name); }
  QWidget* Control(const char* name) const { return Control(QString::fromUtf8(name)); }
  // The builder made by the last show; nullptr before the first show.
  TShape_Cad* Builder() const { return builder_.get(); }
  // The preview picture.
  const QImage& Picture() const { return canvas_.Image(); }
  // The dialog's language texts: the common block, then its own entries.
  std::span<const TTextEntry> TextEntries() const { return textEntries_; }

  // The buttons' handlers.
  void Button3Click();  // 设计 (the order block's Design button): the builder's Design
  void Button1Click();  // 加入订单: the builder's AddToOrder
  void Button4Click();  // 清空: ClearFields
  void ReportClick();   // 报表 (kept hidden): the builder's Report
  // Enables the four edges or the common edge after CheckBox1.
  void UpdateTrimEdits();

  // TShapeForm: what the builder reads and writes.
  std::string Text(std::string_view name) const override;
  void SetText(std::string_view name, const std::string& text) override;
  bool Checked(std::string_view name) const override;
  bool Signed(std::string_view name) const override;
  std::string Caption(std::string_view name) const override;
  void CheckRadio(std::string_view name) override;
  // The platform's CheckRadio, which the member above would hide.
  static void CheckRadio(QRadioButton* button) { vetrix::CheckRadio(button); }
  std::string Cell(std::string_view grid, int col, int row) const override;
  void SetCell(std::string_view grid, int col, int row, const std::string& text) override;
  void ClearCells(std::string_view grid) override;
  void PlaceImage(int left, int top, int width, int height) override;
  TCanvas& ImageCanvas() override { return canvas_; }

 protected:
  TShapeDialog(const TShapeDialogContext& context, const TShapeDialogSpec& spec,
               QWidget* parent = nullptr);

  // The dialog's builder, made at every show.
  virtual std::unique_ptr<TShape_Cad> CreateBuilder(TShapeForm& form, TBuilderEnv& env) = 0;
  // The shape fields as the show resets them (before the mode routine runs).
  virtual void ResetShapeFields() = 0;
  // The shape defaults and radio states that the show writes last.
  virtual void ShowShapeDefaults() = 0;
  // The break-off edges the show writes after the shape defaults: "20" each.
  virtual void ShowEdgeDefaults();
  // The shape fields, radios and focus after Clear.
  virtual void ClearShapeFields() = 0;
  // Enables the shape fields by the radio buttons and check boxes.
  virtual void UpdateModeControls() {}

  // The last step of creation, run by the dialog's constructor: the order block
  // reset and the scaling.
  void FinishCreate();

  QLineEdit* Edit(const char* name) const;
  QRadioButton* Radio(const char* name) const;
  QCheckBox* Check(const char* name) const;
  TShapeGrid* Grid(const char* name) const;
  void SetEdit(const char* name, const char* text);
  void SetEnabled(std::initializer_list<const char*> names, bool enabled);
  // Shows the preview picture as the builder last drew it.
  void RefreshPicture();

  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  TShapeDialogContext context_;
  const TShapeDialogSpec& spec_;

 private:
  void BuildForm();
  // The order block's values at creation and Clear; a show may keep some.
  void ResetOrderBlock(bool atShow = false);
  void BuildTextEntries();
  void ApplyCaptions();
  void ScaleControls(const std::vector<QWidget*>& controls);
  void ScaleOrderControls();
  void ScaleShapeControls();
  void Step(QLineEdit* edit, const TFieldKind& kind, bool up);

  QHash<QString, QWidget*> controls_;
  QHash<QString, NumberKind> fieldKinds_;  // the key filter of every number field
  TPageFit* pageFit_ = nullptr;            // the controls drawn in to a smaller window
  std::vector<QWidget*> orderControls_;  // in table order
  std::vector<QWidget*> shapeControls_;
  TImageCanvas canvas_;
  std::unique_ptr<TBuilderEnv> env_;
  std::unique_ptr<TShape_Cad> builder_;
  std::vector<TTextEntry> textEntries_;
  std::deque<std::string> textNames_;  // grid names of the header-cell entries
};

}  // namespace vetrix
