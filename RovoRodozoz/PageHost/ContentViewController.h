#pragma once
#include "Platform/AppKit/OutlineViewDelegate.h"
#include "RovoRodozoz/Config/AdModel.h"
#include "RovoRodozoz/Lists/DragCollectionDelegate.h"
#include "RovoRodozoz/Lists/DraggableCollectionView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/Lists/PopupDelegate.h"
#include "RovoRodozoz/Lists/PopupView.h"
#include "RovoRodozoz/PageKit/SocketClient.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <atomic>

#include <functional>
#include <memory>

class AppEntity;
class BaseNode;
class QLabel;

namespace RovoRodozoz {

class BackgroundView;
class MainNodeItemCellView;

class PlaceholderPage;
class SoftwareLimitViewController;
class TipPanel;

// The body of the main window: the 250-point sidebar with the product, the
// menu of six pages and the tip box, and the page area. Each page is made on
// the first click of its entry; the first entry (the junk page) starts chosen
// and is the first page shown. Its delegate is the main window controller.
class ContentViewController : public QObject,
                              public Platform::AppKit::OutlineViewDataSource,
                              public Platform::AppKit::OutlineViewDelegate,
                              public OutlineViewSingleClick,
                              public SocketClient::Delegate,
                              public PopupDelegate,
                              public DragCollectionDelegate {
    Q_OBJECT
public:
    static constexpr double kSidebarWidth = 250;
    static constexpr double kRowHeight = 50;

    explicit ContentViewController(QObject* parent = nullptr);
    ~ContentViewController() override;

    QWidget* view();
    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }

    QList<std::shared_ptr<BaseNode>> menuItemsSource() const { return m_menuItemsSource; }
    OutlineView* menuOutline() const { return m_menuOutline.data(); }
    // The menu cell shown for a row now, or null.
    MainNodeItemCellView* menuRow(int row) const;
    qint64 lastIndex() const { return m_lastIndex; }
    // Opens the page of a menu node (the menu's click).
    void clickAtItem(const std::shared_ptr<BaseNode>& node);
    void uncheckAllNode(const QList<std::shared_ptr<BaseNode>>& nodes);

    // The page of an entry, or null while it has not been made.
    QWidget* page(qint64 identify) const { return m_pages.value(identify); }
    // The receiver of the page's upward calls; null for the extension page.
    QObject* pageDelegate(qint64 identify) const;
    QWidget* contentBoxView() const { return m_contentBoxView; }
    QWidget* tipBoxView() const { return m_tipBoxView; }
    // The tip of an entry; only the first shown page's tip is made up front, the others on first call.
    TipPanel* tipPanel(qint64 identify);

    void preLoadAppUninstallData();
    void preLoadExtensionData();
    void preLoadSpecialAppUninstallData();
    // The feed's custom identifiers changed: the special page rebuilds its custom list.
    void updateDefineApps();

    // The minimum-version gate: true when it warned.
    bool checkSoftworeLimit();
    // The gate's warning for this build and system, or empty when it may run;
    // reads only configuration, so any thread may ask.
    static QString softwareLimitMessage();
    // Shows the gate's warning (main thread).
    void showSoftwareLimit(const QString& message);
    int32_t showSoftwareLimitWithTitle(
        const QString& title, const QString& withMessage, const QString& withOKButton, const QString& withCancelButton);
    // How the gate's dialog ends the application (tests put a recorder here).
    void setTerminator(std::function<void(int32_t seconds)> terminator) { m_terminator = std::move(terminator); }

    void updateJunkCleanTip(bool recount);
    void updateExtensionCleanTip();
    void updateCustomUninstallTip();
    // New banner adverts of the update feed, for the custom uninstall page once it exists.
    void updateCustomUninstallAds(const QList<AdModel>& ads);
    void updateToolBoxTip();
    void updateSpecialUninstallTip();
    void updateQuickUnistallTip();
    // The quick-uninstall strip: four applications in the order of the sort pop-up. It lives in
    // the uninstall entry's tip, so each of these makes that tip on first call.
    quint64 appSort();
    void setAppSort(quint64 sort);
    PopupView* sortOptions();
    QList<std::shared_ptr<AppEntity>> bindAppItems();
    DraggableCollectionView* collectionView();
    // The pressable tile of the strip's item at that index, or null.
    QWidget* stripItem(int index);
    QLabel* stripTitle();
    // The sort pop-up: its title stays "..."; a chosen entry (identify 0 size, 1 last use,
    // 2 use count) retitles the strip and sorts it.
    bool answers(PopupDelegate::Operation operation) const override;
    bool droplistAllowChangeObject(QWidget*, const std::shared_ptr<BaseInfoEntity>&) override { return true; }
    bool droplistAllowChangeShowContent(QWidget*, const std::shared_ptr<BaseInfoEntity>&) override { return false; }
    void droplistChangedObject(QWidget* droplist, const std::shared_ptr<BaseInfoEntity>& object) override;
    // A strip item was pressed: a real application is selected in the uninstall page.
    bool answers(DragCollectionDelegate::Operation operation) const override;
    void collectionViewWithSelectSender(
        DraggableCollectionView* collectionView, const std::shared_ptr<QObject>& sender) override;
    // The manual update check the tool-box page asks for, passed on when the delegate answers it.
    void checkUpdateHandler();
    // The uninstall pages' advert after a removal, passed on unchanged when the delegate answers it.
    Q_INVOKABLE void showAdvertPanel(const QVariant& advert, QObject* lock);

    // The local server: the client this host made (null before its first sweep),
    // the sweep over the server's ports (again every 2 s until one answers), the
    // server's messages (on the receive thread) and the removal notice.
    static constexpr int kServerFirstPort = 10090;
    static constexpr int kServerLastPort = 10099;
    // The ports the sweep tries (tests point it at their own server).
    static void setServerPorts(int first, int last);
    SocketClient* client() const { return m_client.load(); }
    void connectSocket();
    void serverMessage(const Message& message) override;
    Q_INVOKABLE void sendServerRemovedApp(const QString& appPath);
    // "appFiles" of the server's answer: Base64 of an archive of texts, else nothing.
    static std::optional<QStringList> decodeAppFiles(const QString& base64);

    // The menu's tree and cells.
    qint64 numberOfChildrenOfItem(Platform::AppKit::OutlineView* outlineView, const Item& item) override;
    Item child(Platform::AppKit::OutlineView* outlineView, qint64 index, const Item& item) override;
    bool isItemExpandable(Platform::AppKit::OutlineView* outlineView, const Item& item) override;
    QWidget* viewForTableColumn(
        Platform::AppKit::OutlineView* outlineView, Platform::AppKit::TableColumn* column, const Item& item) override;
    bool shouldExpandItem(Platform::AppKit::OutlineView*, const Item&) override { return true; }
    // The menu's single-click answers.
    bool answers(OutlineViewSingleClick::Operation operation) const override;
    void clickAtItem(OutlineView* outlineView, const Item& item) override;
    bool allowClickAtItem(OutlineView*, const Item&) override { return true; }
    bool allowSelectedAtItem(OutlineView*, const Item&) override { return true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildView();
    void layoutView();
    QWidget* makePage(qint64 identify);
    void showIn(QWidget* box, QPointer<QWidget>& current, QWidget* view);
    void buildTips();
    TipPanel* makeTip(qint64 identify);
    void buildStrip(TipPanel* strip);
    void drawJunkTip();
    void initOptionsMethod();
    void showStrip(const QList<std::shared_ptr<AppEntity>>& apps);

    QPointer<QObject> m_delegate;
    QList<std::shared_ptr<BaseNode>> m_menuItemsSource;
    qint64 m_lastIndex = -1;
    QPointer<QWidget> m_view;
    BackgroundView* m_menuBackgroundView = nullptr;
    BackgroundView* m_contentView = nullptr;
    BackgroundView* m_splitLine1 = nullptr;
    BackgroundView* m_splitLine2 = nullptr;
    QLabel* m_softIcon = nullptr;
    QLabel* m_softName = nullptr;
    QPointer<OutlineView> m_menuOutline;
    QWidget* m_contentBox = nullptr;
    QWidget* m_tipBox = nullptr;
    QPointer<QWidget> m_contentBoxView;
    QPointer<QWidget> m_tipBoxView;
    QWidget* m_alertView = nullptr;
    QHash<qint64, QWidget*> m_pages;
    QHash<qint64, TipPanel*> m_tips;
    QLabel* m_stripTitle = nullptr;
    QPointer<DraggableCollectionView> m_collectionView;
    std::shared_ptr<AppEntity> m_defaultApp;
    QList<std::shared_ptr<AppEntity>> m_bindAppItems;
    QPointer<PopupView> m_sortOptions;
    quint64 m_appSort = 0;
    SoftwareLimitViewController* m_softwareLimitVC = nullptr;
    std::function<void(int32_t)> m_terminator;
    struct SocketSweep;
    void startSocket();
    void stopSocket();
    static void runSocketSweep(const std::shared_ptr<SocketSweep>& sweep);
    std::atomic<SocketClient*> m_client { nullptr };
    std::shared_ptr<SocketSweep> m_socketSweep;
};

} // namespace RovoRodozoz
