#pragma once
#include "Platform/AppKit/View.h"
#include "RovoRodozoz/Lists/DragCollectionDelegate.h"
#include "RovoRodozoz/Lists/PopupDelegate.h"
#include "RovoRodozoz/Uninstall/PageText.h"

#include <QColor>
#include <QPointer>
#include <QRecursiveMutex>

#include <functional>
#include <memory>

class AppOperation;
class AppUninstallEntity;
class UninstallOperation;
namespace Platform::AppKit {
class ImageView;
class ScrollView;
class TextField;
class TextView;
}

namespace RovoRodozoz {

class AppListingBridge;
class AppRemoveViewController;
class BlockClickView;
class BridgeJob;
class ClickImageView;
class DraggableCollectionView;
class DropListView;

// The special uninstall page: the applications the ordinary list makes easy
// to overlook, in four lists (not 64-bit, outside the usual application
// folders, of an unidentified developer, and the feed's custom list), each
// removed one at a time with its leftovers. The start panel offers the four
// lists as blocks; the main panel shows one list under the filter selector;
// choosing an application leads it through scan, review, removal and result
// on the shared remove page, whose step lives in the record.
class SpecialUninstallViewController : public Platform::AppKit::View,
                                       public DragCollectionDelegate,
                                       public PopupDelegate {
    Q_OBJECT
public:
    using Record = std::shared_ptr<AppUninstallEntity>;
    enum Filter : qint64 { NotX64 = 0, NonDefaultLocation = 1, Uncertain = 2, Custom = 3 };

    explicit SpecialUninstallViewController(std::function<void()> updateHandler = nullptr, QWidget* parent = nullptr);
    ~SpecialUninstallViewController() override;

    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    bool isLoadingData() const { return m_isLoadingData; }
    bool loadCompleted() const { return m_loadCompleted; }
    qint64 filterType() const { return m_filterType; }
    QList<Record> bindAppItems() const { return m_bindAppItems; }
    QList<Record> i386Apps() const { return m_i386Apps; }
    QList<Record> nonDefaultApps() const { return m_nonDefaultApps; }
    QList<Record> uncertainApps() const { return m_uncertainApps; }
    QList<Record> customApps() const { return m_customApps; }
    QList<Record> listOf(qint64 filter) const;
    Record selAppEntity() const { return m_selAppEntity; }
    void setSelAppEntity(const Record& app);

    // Loads the installed applications once; a call while a load runs or after
    // one completed does nothing.
    void preLoadAppData();
    // The refresh link: a new load into emptied lists, ignored while one runs.
    void refreshAppData();
    // Rebuilds the custom list from the feed's identifiers (on the main queue).
    void updateDefineApps();
    // Waits for the load's worker (tests, teardown).
    void waitForLoad();

    Q_INVOKABLE void onBlockClick(const QVariant& obj);
    Q_INVOKABLE void gotoChoicePanel(QObject* sender = nullptr);
    Q_INVOKABLE void onHomeClick(QObject* sender = nullptr);
    // The filter selector chose an entry (its identify).
    void droplistChangedObject(qint64 identify);
    // The filter selector's questions: any entry may be chosen, and the selector shows its name.
    bool answers(PopupDelegate::Operation) const override { return true; }
    bool droplistAllowChangeObject(QWidget*, const std::shared_ptr<BaseInfoEntity>&) override { return true; }
    bool droplistAllowChangeShowContent(QWidget*, const std::shared_ptr<BaseInfoEntity>&) override { return false; }
    void droplistChangedObject(QWidget* droplist, const std::shared_ptr<BaseInfoEntity>& object) override;
    // An application of the list was clicked.
    void collectionViewWithSelectSender(const Record& app);
    // The list's report of a clicked row (its application).
    bool answers(DragCollectionDelegate::Operation operation) const override
    {
        return operation == DragCollectionDelegate::Operation::SelectSender;
    }
    void collectionViewWithSelectSender(
        DraggableCollectionView* collectionView, const std::shared_ptr<QObject>& sender) override;
    bool textViewClickedOnLink(Platform::AppKit::TextView* textView, const QString& link, qsizetype index);

    // Upward calls of the remove page.
    Q_INVOKABLE void removedApp(const std::shared_ptr<AppUninstallEntity>& app);
    Q_INVOKABLE void showAdvertPanel(const QVariant& advert, QObject* lock);

    PageAlert& alerts() { return m_alerts; }
    UninstallOperation* uninstallOP() const { return m_uninstallOP.get(); }

    // Views, for the owner and the tests.
    QWidget* contentShown() const { return m_contentShown; }
    QWidget* dataShown() const { return m_dataShown; }
    QWidget* choicePanel() const { return m_choicePanel; }
    QWidget* mainPanel() const { return m_mainPanel; }
    AppRemoveViewController* processPanel() const { return m_processPanel; }
    QWidget* loadingPanel() const { return m_loadingPanel; }
    QWidget* dataPanel() const { return m_dataPanel; }
    QWidget* noDataPanel() const { return m_noDataPanel; }
    BlockClickView* block(int index) const { return index >= 0 && index < 4 ? m_blocks[index] : nullptr; }
    DropListView* chooseOptions() const { return m_chooseOptions; }
    ClickImageView* btnCivBack() const { return m_btnCivBack; }
    ClickImageView* ivHome() const { return m_ivHome; }
    Platform::AppKit::TextView* tvNoData() const { return m_tvNoData; }
    DraggableCollectionView* collectionView() const { return m_collectionView; }
    // The row views of the list shown, in order (the rows in sight).
    QList<QWidget*> appTiles() const;

protected:
    void performLayout() override;

private:
    void buildViews();
    void initOptionsMethod();
    void showContent(QWidget* panel);
    void showData(QWidget* panel);
    void showNoData();
    void reloadTiles();
    void classify(const Record& app);
    void onLoadCompleted();
    void updateHomeButton(qint64 step);
    QList<Record>* mutableList(qint64 filter);

    std::function<void()> m_updateSpecialUninstall;
    QPointer<QObject> m_delegate;
    bool m_isLoadingData = false;
    bool m_loadCompleted = false;
    qint64 m_filterType = 0;
    QList<Record> m_bindAppItems;
    QList<Record> m_i386Apps, m_nonDefaultApps, m_uncertainApps, m_customApps;
    Record m_selAppEntity;
    std::shared_ptr<UninstallOperation> m_uninstallOP;
    std::shared_ptr<AppOperation> m_appOp;
    // The custom list's own catalogue operation: its records point to it.
    std::shared_ptr<AppOperation> m_customOp;
    QRecursiveMutex m_recursiveLock;
    PageAlert m_alerts;
    QColor m_titleColor, m_markColor, m_descColor, m_explainTextColor;
    std::shared_ptr<AppListingBridge> m_listingBridge;
    std::unique_ptr<BridgeJob> m_loadJob;

    QWidget* m_contentShown = nullptr;
    QWidget* m_dataShown = nullptr;
    QWidget* m_choicePanel = nullptr;
    QWidget* m_mainPanel = nullptr;
    AppRemoveViewController* m_processPanel = nullptr;
    Platform::AppKit::ImageView* m_iconView = nullptr;
    Platform::AppKit::TextField* m_tfTitle = nullptr;
    Platform::AppKit::TextField* m_tfDescribe = nullptr;
    BlockClickView* m_blocks[4] = {};
    DropListView* m_chooseOptions = nullptr;
    ClickImageView* m_btnCivBack = nullptr;
    ClickImageView* m_ivHome = nullptr;
    QWidget* m_topSplitLine = nullptr;
    QWidget* m_dataBox = nullptr;
    QWidget* m_loadingPanel = nullptr;
    QWidget* m_loadingProgress = nullptr;
    QWidget* m_dataPanel = nullptr;
    Platform::AppKit::ScrollView* m_scrollView = nullptr;
    DraggableCollectionView* m_collectionView = nullptr;
    QWidget* m_noDataPanel = nullptr;
    Platform::AppKit::ImageView* m_noDataImage = nullptr;
    Platform::AppKit::TextView* m_tvNoData = nullptr;
};

} // namespace RovoRodozoz
