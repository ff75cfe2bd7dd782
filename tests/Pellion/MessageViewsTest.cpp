/*
 * Covers the message transcript from single bubbles up to the whole view. Message values built by
 * the helpers go into a bubble or a list of them; the tests then check frames, drawn pieces, child
 * views and pixels. Expected sizes are worked out from the same text measuring call and icon
 * lookup that the library offers, so they follow the installed fonts and resources, while paddings
 * and gaps are fixed numbers. The transcript tests set the chat first, since it supplies the
 * service line, the bubble colour and the received side's picture.
 */
#include "PellionSnapshot.h"

#include "Pellion/message/HeaderImageView.h"
#include "Pellion/message/MessageContentView.h"
#include "Pellion/message/MessageDialog.h"
#include "Pellion/message/MessageView.h"

#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/GeneralUtility.h"

#include "Platform/AppKit/TextField.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The object replacement character; in a message's text it marks the place of an attachment.
const QChar kMark(0xFFFC);

// Takes points and reads the pixel at 4 pixels per point, cutting off fractions.
QColor at(const QImage& shot, double x, double y) { return shot.pixelColor(int(x * 4), int(y * 4)); }

// Alpha is compared as well, so a transparent pixel does not pass for an opaque one of the same
// colour.
bool near(const QColor& a, const QColor& b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// Size 12 and a limit of 260 are the terms the expected bubble sizes rest on: 260 plus 30 of
// padding gives the widest text bubble, 290.
QSizeF measured(const QString& text) { return GeneralUtility::calcuTextBounds(text, 12, 260, Qt::AlignLeft).size(); }

MessageContent textMessage(const QString& text, bool sent, double date = 0)
{
    MessageContent m;
    m.msgText = text;
    m.isSent = sent;
    m.msgDate = date;
    return m;
}

MessageAttachment attachment(const QString& mime, const QString& path, const QString& name)
{
    return MessageAttachment { mime, { MessageAttachmentFile { path, name } } };
}

// A 400 x 300 photo in a backup folder.
struct Backup {
    // Must stay ahead of photo, whose initializer asks it for a path. The folder is removed
    // together with this struct, so the file has to be read while the struct lives.
    QTemporaryDir dir;
    QString photo = dir.filePath(QStringLiteral("photo.png"));
    Backup()
    {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(QColor(200, 40, 40));
        image.save(photo);
    }
};

// A date of a whole minute, in seconds since 2001.
constexpr double kMinute = 11666667.0 * 60;

} // namespace

TEST(MessageDialog, TextBubblesFitTheirText)
{
    const QString wide = QStringLiteral("A message long enough to need more than one line at the widest a bubble gets, "
                                        "so it wraps and the bubble keeps the widest width.");
    const QString mid = QStringLiteral("Dinner at eight?");
    struct Case {
        QString text;
        double width;
    } cases[] = { { QStringLiteral("Hi"), 60 }, { mid, measured(mid).width() + 30 }, { wide, 290 } };
    // The three widths show the lower limit of 60, the plain text width plus 30, and the upper
    // limit of 290.
    for (const Case& c : cases) {
        MessageDialog bubble;
        // A new bubble is hidden until it is given a message.
        EXPECT_TRUE(bubble.isHidden());
        bubble.setMessage(textMessage(c.text, true));
        EXPECT_FALSE(bubble.isHidden());
        EXPECT_EQ(bubble.position(), 1);
        EXPECT_DOUBLE_EQ(bubble.frame().width(), c.width) << c.text.toStdString();
        // Of the 45, 15 lie above the text and 15 at the bottom are left to the tail, below the
        // body.
        EXPECT_DOUBLE_EQ(bubble.frame().height(), measured(c.text).height() + 45);
        EXPECT_EQ(bubble.text(), c.text);
    }
    // Confirms that the long text really wraps; otherwise the case for the widest bubble would
    // prove little.
    EXPECT_GT(measured(wide).height(), measured(mid).height());

    // The plain-text layout only enlarges and never moves the bubble.
    MessageDialog plain(QRectF(10, 20, 400, 200));
    plain.setText(QStringLiteral("Hi"));
    EXPECT_EQ(plain.frame(), QRectF(10, 20, 400, 200));
}

TEST(MessageDialog, MessagesWithoutContentOnlyShowAndSide)
{
    for (const MessageContent& m : { textMessage(QString(), false), textMessage(QString(kMark), true) }) {
        MessageDialog bubble(QRectF(5, 5, 70, 70));
        // The loop variable is const, so the flag is changed on a copy.
        MessageContent message = m;
        message.isAttachments = false; // an attachment mark without attachments
        bubble.setMessage(message);
        EXPECT_FALSE(bubble.isHidden());
        EXPECT_EQ(bubble.position(), m.isSent ? 1 : 0);
        // With nothing to lay out, the frame keeps the size it was given.
        EXPECT_EQ(bubble.frame(), QRectF(5, 5, 70, 70));
    }
}

TEST(MessageDialog, AttachmentOnlyMessages)
{
    Backup backup;
    MessageContent photo = textMessage(QString(kMark), false);
    photo.isAttachments = true;
    photo.attachmentCount = 1;
    photo.attachments = { attachment(QStringLiteral("image/png"), backup.photo, QStringLiteral("photo.png")) };
    // Starts at 10 x 10, so the size checked below has to come from the picture.
    MessageDialog picture(QRectF(0, 0, 10, 10));
    picture.setMessage(photo);
    // The picture comes scaled to 210 x 157 (whole pixels).
    EXPECT_EQ(picture.image().size(), QSize(210, 157));
    // 210 + 30 wide; the height uses the whole 157 and not the exact 157.5.
    EXPECT_EQ(picture.frame().size(), QSizeF(240, 157 + 45));

    MessageContent audio = photo;
    // The path still leads to the photo, yet the audio icon is expected: the mime type decides
    // what is shown, not the file.
    audio.attachments = { attachment(QStringLiteral("audio/amr"), backup.photo, QStringLiteral("voice.amr")) };
    MessageDialog voice;
    voice.setMessage(audio);
    EXPECT_EQ(voice.text(), QStringLiteral(""));
    const QImage audioIcon = ExtendTool::getImage(QStringLiteral("message_audio"));
    // Two null images compare equal, so without this check a missing icon would let the next line
    // pass.
    ASSERT_FALSE(audioIcon.isNull());
    EXPECT_EQ(voice.image(), audioIcon);
    EXPECT_DOUBLE_EQ(voice.frame().width(), std::max(60.0, audioIcon.width() + 30.0));

    MessageContent document = photo;
    // No path is given; the label comes from the file name alone.
    document.attachments = { attachment(QStringLiteral("application/pdf"), QString(), QStringLiteral("report.pdf")) };
    MessageDialog pdf;
    pdf.setMessage(document);
    EXPECT_EQ(pdf.text(), QStringLiteral("report.pdf"));
    const QImage pdfIcon = ExtendTool::getImage(QStringLiteral("message_pdf"));
    EXPECT_EQ(pdf.image(), pdfIcon);
    const QSizeF label = measured(QStringLiteral("report.pdf"));
    // Icon and label stand side by side, so their widths add up, while the height follows the
    // taller of the two.
    EXPECT_DOUBLE_EQ(pdf.frame().width(), pdfIcon.width() + label.width() + 30);
    EXPECT_DOUBLE_EQ(pdf.frame().height(), 45 + std::max<double>(label.height(), pdfIcon.height()));

    // The picture is drawn at (15, 15), 210 wide.
    const QImage shot = snapshot(picture, "MessageDialog_picture");
    // Asserted before first() is called, which needs an entry.
    ASSERT_EQ(picture.images().size(), 1);
    EXPECT_EQ(picture.images().first().rect, QRectF(15, 15, 210, 157));
    EXPECT_TRUE(near(at(shot, 20, 20), QColor(200, 40, 40), 10));
}

TEST(MessageDialog, MixedMessageDrawsTextThenLabelledIcon)
{
    MessageContent mixed = textMessage(QStringLiteral("See this") + kMark + kMark, true);
    mixed.isAttachments = true;
    mixed.attachmentCount = 1; // the second mark has nothing behind it
    mixed.attachments = { attachment(QStringLiteral("application/pdf"), QString(), QStringLiteral("plan.pdf")) };
    MessageDialog bubble;
    bubble.setIsiMessage(true);
    bubble.setMessage(mixed);
    const QImage icon = ExtendTool::getImage(QStringLiteral("message_pdf"));
    // Text, label and icon make three pieces, so the second mark, which has no attachment, adds
    // nothing.
    ASSERT_EQ(bubble.draws().size(), 3);
    // std::get throws if the piece holds the other type, so these lines check the order of the
    // kinds as well as the values. The marks themselves are gone from the text.
    EXPECT_EQ(std::get<QString>(bubble.draws().at(0)), QStringLiteral("See this"));
    // In a mixed message the label gets this extra character after the file name, unlike the
    // attachment-only bubble above, so it must be part of the measured label too.
    EXPECT_EQ(std::get<QString>(bubble.draws().at(1)), QStringLiteral("plan.pdf") + QChar(0x263C));
    EXPECT_EQ(std::get<QImage>(bubble.draws().at(2)), icon);
    const QSizeF text = measured(QStringLiteral("See this"));
    const QSizeF label = measured(QStringLiteral("plan.pdf") + QChar(0x263C));
    const double widest = std::max({ 60.0, text.width() + 30, icon.width() + label.width() + 30 });
    // The wider row already includes 30 and the frame adds another 30, so the narrowest mixed
    // bubble would be 60 + 30 = 90.
    EXPECT_DOUBLE_EQ(bubble.frame().width(), widest + 30);
    EXPECT_DOUBLE_EQ(
        bubble.frame().height(), text.height() + 2 + 2 + std::max<double>(icon.height(), label.height()) + 45);

    const QImage shot = snapshot(bubble, "MessageDialog_mixed");
    ASSERT_EQ(bubble.images().size(), 1);
    // Below the text, which starts at 15, with a gap of 2.
    EXPECT_EQ(bubble.images().first().rect.topLeft(), QPointF(15, 15 + text.height() + 2));
    // Left of the padding at 15, so this pixel shows the body and no text.
    EXPECT_TRUE(near(at(shot, 4, 20), MessageDialog::iMessageColor()));
}

TEST(MessageDialog, ScaledImageRectangle)
{
    // The width is brought to 210 and the height follows: 300 * 210 / 400 = 157.5.
    EXPECT_EQ(MessageDialog::scalImageRect(400, 300), QRectF(0, 0, 210, 157.5));
    // A side of 0 leaves no proportion to scale by, and the result is a null rectangle.
    EXPECT_EQ(MessageDialog::scalImageRect(0, 300), QRectF());
    EXPECT_EQ(MessageDialog::scalImageRect(300, 0), QRectF());
}

// Body colour by side and service; the tail at its corner, 15 above the bottom.
TEST(MessageDialog, PicturesOfEachKind)
{
    struct Case {
        const char* name;
        bool sent;
        bool iMessage;
        QColor fill;
        QColor ink;
    } cases[] = {
        { "MessageDialog_sentIMessage", true, true, MessageDialog::iMessageColor(), Qt::white },
        { "MessageDialog_sentSMS", true, false, MessageDialog::otherServiceColor(), Qt::white },
        { "MessageDialog_received", false, false, MessageDialog::receivedColor(), Qt::black },
    };
    for (const Case& c : cases) {
        // Large enough for the text, so the layout leaves the frame alone and the fixed sample
        // points below stay valid; the assertion after setText() guards this.
        MessageDialog bubble(QRectF(0, 0, 200, 70));
        bubble.setIsiMessage(c.iMessage);
        bubble.setPosition(c.sent ? 1 : 0);
        bubble.setText(QStringLiteral("WWWWWWWW"));
        ASSERT_EQ(bubble.frame().size(), QSizeF(200, 70));
        const QImage shot = snapshot(bubble, c.name);
        EXPECT_TRUE(near(at(shot, 100, 40), c.fill)) << c.name;
        EXPECT_EQ(at(shot, 1, 1).alpha(), 0) << c.name; // the rounded corner
        // The tail: sent from x 173 at the bottom right, received from x 10 at the bottom left.
        const double b = 55;
        // 3 points under the body, where the fill colour can come from the tail alone; the
        // opposite side must be clear at about the same height.
        EXPECT_TRUE(near(at(shot, c.sent ? 180 : 14, b + 3), c.fill)) << c.name;
        EXPECT_EQ(at(shot, c.sent ? 12 : 188, b + 4).alpha(), 0) << c.name;
        // Some ink of the text's colour inside the text's place.
        bool inked = false;
        // Searches the start of the first text line, from (15, 15), and stops at the first match.
        // The tolerance is wide because smoothed letter edges blend with the fill.
        for (int x = 15 * 4; x < 60 * 4 && !inked; ++x)
            for (int y = 15 * 4; y < 28 * 4 && !inked; ++y)
                inked = near(shot.pixelColor(x, y), c.ink, 40);
        EXPECT_TRUE(inked) << c.name;
    }
}

TEST(MessageDialog, MovingIntoASuperviewStartsANewImageList)
{
    Backup backup;
    MessageDialog bubble;
    bubble.setText(QStringLiteral("x"));
    bubble.setImage(QImage(backup.photo));
    // Drawn once, so the list has an entry that the move can clear.
    snapshot(bubble, "MessageDialog_beforeMove");
    EXPECT_EQ(bubble.images().size(), 1);
    Platform::AppKit::View host(QRectF(0, 0, 300, 300));
    host.addSubview(&bubble);
    EXPECT_TRUE(bubble.images().isEmpty());
    // The bubble lives on the stack, and host, declared later, is destroyed first. A Qt parent
    // deletes its children, so the bubble has to be detached before that.
    bubble.setParent(nullptr);
}

TEST(MessageContentView, NeverNarrowerThan460)
{
    // The minimum applies in the constructor as well as in setFrame(), and touches the width
    // alone.
    MessageContentView narrow(QRectF(0, 0, 300, 100));
    EXPECT_EQ(narrow.frame(), QRectF(0, 0, 460, 100));
    narrow.setFrame(QRectF(5, 5, 400, 80));
    EXPECT_EQ(narrow.frame(), QRectF(5, 5, 460, 80));
    narrow.setFrame(QRectF(0, 0, 800, 80));
    EXPECT_DOUBLE_EQ(narrow.frame().width(), 800);
    narrow.setMessages({});
    EXPECT_TRUE(narrow.messageViews().isEmpty());
    // An empty list leaves no child widgets behind, not even a service line, as no chat was set.
    EXPECT_TRUE(narrow.findChildren<QWidget*>().isEmpty());
}

TEST(MessageContentView, LaysOutBubblesDateLinesAndAvatars)
{
    MessageContentView view(QRectF(0, 0, 600, 100));
    view.setChatEntity(ChatContent { QStringLiteral("SMS"), QImage() });
    // The line exists as soon as the chat is set, before there are messages.
    ASSERT_TRUE(view.serviceLine());
    EXPECT_EQ(view.serviceLine()->stringValue(), QStringLiteral("<SMS>"));
    EXPECT_EQ(view.serviceLine()->frame(), QRectF(0, 20, 600, 18));
    // The first three dates share a minute; the fourth is five minutes later and gets its own date
    // line.
    view.setMessages(
        { textMessage(QStringLiteral("one"), false, kMinute), textMessage(QStringLiteral("two"), false, kMinute + 10),
            textMessage(QStringLiteral("three"), false, kMinute + 20),
            textMessage(QStringLiteral("later"), true, kMinute + 300) });
    const auto bubbles = view.messageViews();
    ASSERT_EQ(bubbles.size(), 4);
    auto dateLines = view.findChildren<Platform::AppKit::TextField*>();
    // The service line is a text field too and would otherwise be counted as a date line.
    dateLines.removeOne(view.serviceLine());
    ASSERT_EQ(dateLines.size(), 2); // the first minute's and the later one's
    // The service line ends at 20 + 18 = 38, and 20 more gives 58. This line ends at 76, and
    // another 20 puts the first bubble at 96.
    EXPECT_EQ(dateLines.at(0)->frame(), QRectF(0, 58, 600, 18));

    // The first bubble starts at 90, while the received ones that follow it in the same minute
    // start at 80.
    EXPECT_EQ(bubbles.at(0)->frame().topLeft(), QPointF(90, 96));
    for (int i : { 1, 2 })
        EXPECT_EQ(bubbles.at(i)->frame().topLeft(), QPointF(80, bubbles.at(i - 1)->frame().bottom() + 15));
    // A new minute: its line 20 below the bubble before, its bubble 53 below.
    const double before = bubbles.at(2)->frame().bottom();
    // Inset by 100 on each side, unlike the first date line, which takes the full 600.
    EXPECT_EQ(dateLines.at(1)->frame(), QRectF(100, before + 20, 400, 18));
    const QRectF sent = bubbles.at(3)->frame();
    // 20 to the date line, 18 for its height and 15 below it make 53. Sent bubbles are placed from
    // the right, ending 80 short of the edge.
    EXPECT_EQ(sent.topLeft(), QPointF(600 - 80 - sent.width(), before + 53));
    EXPECT_FALSE(bubbles.at(3)->isiMessage());

    // Avatars: bottom level with the bubble's, left at 30 or right at width - 70.
    const auto avatars = view.findChildren<HeaderImageView*>();
    ASSERT_EQ(avatars.size(), 4);
    EXPECT_EQ(avatars.at(0)->frame(), QRectF(30, bubbles.at(0)->frame().bottom() - 40, 40, 40));
    EXPECT_EQ(avatars.at(3)->frame(), QRectF(530, sent.bottom() - 40, 40, 40));
    // The chat came with a null picture, so the stock one is used.
    EXPECT_EQ(avatars.at(0)->headerImage(), ExtendTool::getImage(QStringLiteral("default_image_message")));
    // The view grows from the 100 it was made with to 15 below the last bubble.
    EXPECT_DOUBLE_EQ(view.frame().height(), sent.bottom() + 15);

    const QImage shot = snapshot(view, "MessageContentView_transcript");
    EXPECT_TRUE(near(at(shot, 95, 100), MessageDialog::receivedColor()));
    EXPECT_TRUE(near(at(shot, sent.right() - 5, sent.top() + 5), MessageDialog::otherServiceColor()));
}

TEST(MessageContentView, ServiceDecidesTheColourAndTheServiceLine)
{
    QImage face(40, 40, QImage::Format_ARGB32);
    face.fill(Qt::blue);
    struct Case {
        QString service;
        bool iMessage;
        // An empty service name gives no line and the colour of the other services.
        bool line;
    } cases[] = { { QStringLiteral("iMessage"), true, true }, { QStringLiteral("SMS"), false, true },
        { QStringLiteral(""), false, false } };
    for (const Case& c : cases) {
        MessageContentView view;
        view.setChatEntity(ChatContent { c.service, face });
        view.setMessages({ textMessage(QStringLiteral("hey"), true), textMessage(QStringLiteral("yo"), false) });
        EXPECT_EQ(bool(view.serviceLine()), c.line);
        EXPECT_EQ(view.messageViews().at(0)->isiMessage(), c.iMessage);
        const auto avatars = view.findChildren<HeaderImageView*>();
        ASSERT_EQ(avatars.size(), 2);
        // Index 1 belongs to the second message, the received one.
        EXPECT_EQ(avatars.at(1)->headerImage(), face); // the received side shows the chat's picture
    }
}

// A second list replaces the first: nothing of the old transcript stays under the new one.
TEST(MessageContentView, NewMessagesReplaceTheOldTranscript)
{
    MessageContentView view;
    view.setChatEntity(ChatContent { QStringLiteral("iMessage"), QImage() });
    // Three different minutes, so the first transcript leaves three date lines to clear away.
    view.setMessages(
        { textMessage(QStringLiteral("a"), true, kMinute), textMessage(QStringLiteral("b"), false, kMinute + 600),
            textMessage(QStringLiteral("c"), true, kMinute + 1200) });
    view.setChatEntity(ChatContent { QStringLiteral("iMessage"), QImage() });
    view.setMessages({ textMessage(QStringLiteral("only"), false, kMinute) });
    // Counts actual child widgets, so a bubble dropped from messageViews() but still parented here
    // would show. No events run in between, so deferred deletion alone would not be enough.
    EXPECT_EQ(view.findChildren<MessageDialog*>().size(), 1);
    EXPECT_EQ(view.findChildren<HeaderImageView*>().size(), 1);
    // Setting the chat a second time must not leave two service lines.
    EXPECT_EQ(view.findChildren<Platform::AppKit::TextField*>().size(), 2); // service and one date line
    EXPECT_EQ(view.messageViews().size(), 1);
    EXPECT_EQ(view.messageViews().first()->text(), QStringLiteral("only"));
}

TEST(MessageView, RoundedPanelInItsColour)
{
    MessageView panel(QRectF(0, 0, 80, 40));
    QImage shot = snapshot(panel, "MessageView_white");
    EXPECT_TRUE(near(at(shot, 40, 20), Qt::white));
    // Half a point in from both edges, which the rounding of the corner cuts away.
    EXPECT_EQ(at(shot, 0.5, 0.5).alpha(), 0);
    panel.setBackgroundColor(QColor(10, 120, 200));
    shot = snapshot(panel, "MessageView_coloured");
    EXPECT_TRUE(near(at(shot, 40, 20), QColor(10, 120, 200)));

    HeaderImageView avatar(QRectF(0, 0, 40, 40));
    QImage face(40, 40, QImage::Format_ARGB32);
    face.fill(Qt::blue);
    avatar.setHeaderImage(face);
    shot = snapshot(avatar, "HeaderImageView_round");
    EXPECT_TRUE(near(at(shot, 20, 20), Qt::blue));
    // (1, 1) is about 27 points from the centre, well outside a circle of radius 20, so the
    // picture must be clipped there.
    EXPECT_EQ(at(shot, 1, 1).alpha(), 0);
}
