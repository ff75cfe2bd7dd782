// The library's message and note views in the look demo: a short transcript, two name
// cells (plain and deleted) and a note both as it is edited and as it is read.
#include "LookDemoBands.h"

#include "Marrowfield/MessageAndChatRecords.h"
#include "Marrowfield/MessageViewContent.h"
#include "Pellion/message/MessageContentView.h"
#include "Pellion/message/MessageDialog.h"
#include "Pellion/message/MessageNameTextCell.h"
#include "Pellion/note/NoteContentView.h"
#include "Pellion/note/NoteEditView.h"
#include "Platform/AppKit/TextField.h"
#include "RovoRodozoz/Palette/BackgroundView.h"

#include <QPointer>

#include <gtest/gtest.h>

using Platform::AppKit::TextField;
using Platform::AppKit::View;

namespace {

// Builds one record for the transcript; the caller gives the date, so the order of the messages is
// fixed by the test and not by the clock.
std::shared_ptr<MessageDataEntity> message(const QString& text, bool sent, qint64 date)
{
    auto m = std::make_shared<MessageDataEntity>();
    m->setMsgText(text);
    m->setIsSent(sent);
    m->setMsgDate(date);
    return m;
}

// The field comes back without a parent, so the caller has to add it to a view.
TextField* nameCell(const QRectF& frame, const QString& value, bool deleted)
{
    auto* field = new TextField(frame);
    auto cell = std::make_unique<MessageNameTextCell>();
    cell->setIsDeleted(deleted);
    // The name cell is moved into the field, which owns it from here on. It goes in before the
    // text, so the text is set on a field that already has this cell.
    field->setCell(std::move(cell));
    field->setStringValue(value);
    return field;
}

// Turns a point of a nested view into a pixel of the grabbed window. QWidget::mapTo needs window
// to be an ancestor of w, so the view must have been added first.
QPoint inWindow(const QWidget* w, QPointF local, const QWidget* window) { return w->mapTo(window, local.toPoint()); }

} // namespace

static const bool registered = registerLookDemoBand(
    { "MessagesAndNotes", 430, [](RovoRodozoz::BackgroundView& window, QRectF area) -> LookDemoBand::Check {
         // Copied out of the records as a screen would.
         SMSChatDataEntity chat;
         // The check below expects the sent bubble in the iMessage colour, so the service named
         // here has to match it.
         chat.setHandleService(QStringLiteral("iMessage"));
         // A whole multiple of 60, so that minute + 20 falls before the next multiple.
         const qint64 minute = qint64(11666667) * 60;
         QList<MessageContent> messages;
         for (const auto& m : { message(QStringLiteral("Are we still on for tonight?"), false, minute),
                  message(QStringLiteral("Yes! See you at eight."), true, minute + 20) })
             messages.append(messageViewContent(*m));
         auto* transcript = new MessageContentView(QRectF(area.x() + 40, area.y(), 470, 10));
         transcript->setChatEntity(chatViewContent(chat));
         transcript->setMessages(messages);
         window.addSubview(transcript);

         // The transcript has the 265 points above this row. The tallest view below is the 160
         // high clip, which ends at 265 + 160 = 425, inside the band's 430.
         const double row = area.y() + 265;
         auto* plain = nameCell(QRectF(area.x(), row, 170, 44), QStringLiteral("Alice\n3 messages"), false);
         auto* deleted = nameCell(QRectF(area.x(), row + 50, 170, 44), QStringLiteral("Bob\n1 message"), true);
         window.addSubview(plain);
         window.addSubview(deleted);

         auto* edit = new NoteEditView(QRectF(area.x() + 180, row, 170, 120), QColor(40, 40, 40));
         edit->setTime(QStringLiteral("Today 09:00"));
         edit->setContent(QStringLiteral("Milk, eggs and bread"));
         window.addSubview(edit);

         // The read-only note is 503 high at least: shown through a window of 160.
         auto* clip = new View(QRectF(area.x() + 360, row, 190, 160));
         auto* note = new NoteContentView(QRectF(0, 0, 190, 10));
         note->setTime(QStringLiteral("Yesterday 18:30"));
         note->setContent(QStringLiteral("Call the plumber about the kitchen tap"));
         clip->addSubview(note);
         window.addSubview(clip);

         // The check runs long after this function returns. A QPointer turns null if its widget is
         // destroyed meanwhile, so the check can fail cleanly instead of following a dead pointer.
         QPointer<MessageContentView> shownTranscript(transcript);
         QPointer<View> shownNote(note);
         return [&window, shownTranscript, shownNote](const QImage& shot) {
             // A failed ASSERT returns from this lambda alone; the test then goes on to the next
             // band's check.
             ASSERT_TRUE(shownTranscript && shownNote);
             ASSERT_EQ(shownTranscript->messageViews().size(), 2);
             // The views are read in the order of the messages given: first the received one, then
             // the sent one.
             const MessageDialog* received = shownTranscript->messageViews().at(0);
             const MessageDialog* sent = shownTranscript->messageViews().at(1);
             // Four points in from the left edge for the received bubble, and from the right edge
             // for the sent one.
             EXPECT_EQ(shot.pixelColor(inWindow(received, QPointF(4, 20), &window)), MessageDialog::receivedColor());
             EXPECT_EQ(shot.pixelColor(inWindow(sent, QPointF(sent->frame().width() - 4, 20), &window)),
                 MessageDialog::iMessageColor());
             // The note's time line in its grey somewhere along its first 100 points.
             bool grey = false;
             // Where the glyphs fall depends on the font, so an area of 100 by 15 points is
             // searched and the first match ends both loops.
             for (int x = 18; x < 118 && !grey; ++x)
                 for (int y = 18; y < 33 && !grey; ++y) {
                     const QColor c = shot.pixelColor(inWindow(shownNote, QPointF(x, y), &window));
                     // Red and blue may each differ from 147 by up to 11, so 136 to 158 passes;
                     // green is not looked at.
                     grey = std::abs(c.red() - 147) < 12 && std::abs(c.blue() - 147) < 12;
                 }
             EXPECT_TRUE(grey);
         };
     } });
