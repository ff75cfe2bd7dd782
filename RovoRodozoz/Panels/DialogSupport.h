#pragma once
#include <QColor>
#include <QList>
#include <QString>

#include <functional>

class QFont;
class QLabel;
class QWidget;

namespace RovoRodozoz {

class DrawButton;
class HoverButton;

// What the three modal dialogs share: their answer buttons laid out as one
// centred group, the close cross, the picture and the labels, and the modal
// wait for a button.
namespace DialogSupport {

constexpr double kButtonHeight = 40;
constexpr double kMiddleMargin = 10;

// A button's width: the larger of 120 and its title's width plus 30.
double buttonWidth(const DrawButton* button);
// Empties the panel and lays the buttons in it, 10 points apart, 40 high,
// centred as a group horizontally and vertically.
void layoutButtons(QWidget* panel, const QList<DrawButton*>& buttons);
// The close cross: the "closebutton" image at the button's size, tinted with
// the palette's icon colours (hovered: untinted), without border.
void styleCloseButton(HoverButton* button);
// The same cross tinted with the given colours.
void styleCloseButton(HoverButton* button, const QColor& normal, const QColor& pressed, const QColor& disabled);
QLabel* makeIcon(QWidget* parent, const QString& imageName, int size);
// A plain text label in the panels' face at the given size, colour and alignment.
QLabel* makeLabel(QWidget* parent, double size, const QColor& colour, Qt::Alignment alignment);
QLabel* makeTitle(QWidget* parent, int fontSize);
QLabel* makeDescribe(QWidget* parent);
// Puts a message in a label made by makeDescribe and sizes it by its own face: one line when
// it fits oneLine, else the narrowest width up to oneLine that keeps as few lines, so that the
// lines break evenly and none ends with one word alone; the label stays centred in its parent.
void setDescribe(QLabel* label, const QString& text, int widest, int oneLine);
// Where a dialog's texts stand, from the top down: its title, the message under it, the
// button panel under that, and the margin below it.
struct Column {
    int titleTop = 84;
    int titleMinHeight = 34;
    int titleGap = 2;
    // The message's room when it is short: a dialog with short texts keeps its own height.
    int messageMinHeight = 78;
    int panelGap = 2;
    int panelHeight = 60;
    int bottomMargin = 20;
    // How far in from the view's sides the title and (at most) the message stand.
    int titleInset = 30;
    int messageInset = 40;
};
// Lays the title and the message out whole in the view's width, each on one line when it fits
// and else broken evenly (a word wider than the line breaks where it must), stacks them and the
// button panel by column, and makes the view as tall as they need, its own height at least.
void stackTexts(QWidget* view, QLabel* title, const QString& titleText, QLabel* message, const QString& messageText,
    QWidget* buttonPanel, const Column& column);
// The text with a break allowed inside each word too wide for a line of width in font.
QString breakableWords(const QString& text, const QFont& font, double width);
QColor textColor();
// Runs the main loop until ended() answers true or the view or the host's window goes away.
void runModal(QWidget* view, QWidget* host, const std::function<bool()>& ended);

} // namespace DialogSupport

} // namespace RovoRodozoz
