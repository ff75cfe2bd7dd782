#pragma once
#include <QString>
#include <QtGlobal>

#include <memory>

class FileEntity;
class InterJunkNode;

// The receiver of the browser-data notices, sent on the thread that runs the
// scan or clean. Every notice is optional. A category sends one notice per
// record and closes with a null record; a removal sends a record only when it
// is really gone from the browser's data, and closes with null and true. A
// file record is sent as soon as it is gone, records of the databases once
// the edited copies are back.
class InternetScanRemoveCallBack {
public:
    virtual ~InternetScanRemoveCallBack() = default;

    virtual void internetScanStart() { }
    virtual void internetScanComplete() { }
    virtual void internetRemoveStart() { }
    virtual void internetRemoveComplete() { }
    virtual void scanStart(qint64 /*browserType*/) { }
    virtual void scanComplete(qint64 /*browserType*/) { }
    virtual void removeStart(qint64 /*browserType*/) { }
    virtual void removeComplete(qint64 /*browserType*/) { }
    // The files of a category are about to be removed, one after the other.
    virtual void removeFilesStart(const std::shared_ptr<InterJunkNode>& /*category*/) { }

    virtual void scanningInternetJunk(const std::shared_ptr<FileEntity>&) { }
    virtual void scanningInternetHistory(const std::shared_ptr<FileEntity>&) { }
    virtual void scanningCookies(const std::shared_ptr<FileEntity>&) { }
    virtual void scanningDownload(const std::shared_ptr<FileEntity>&) { }
    virtual void scanningSession(const std::shared_ptr<FileEntity>&) { }
    virtual void scanningSitePreference(const std::shared_ptr<FileEntity>&) { }
    virtual void scanningFormValue(const std::shared_ptr<FileEntity>&) { }
    virtual void scanningSavedPasswords(const std::shared_ptr<FileEntity>&) { }

    // A category listed as a count (its rows are made when its list is opened)
    // sends one notice with the count in place of one per record, and a clean
    // of it as a whole one with the count really gone.
    virtual void scannedRecords(const std::shared_ptr<InterJunkNode>& /*category*/, int /*kind*/, quint64 /*count*/) { }
    virtual void removedRecords(const std::shared_ptr<InterJunkNode>& /*category*/, int /*kind*/, quint64 /*count*/) { }

    virtual void removingInternetJunk(const std::shared_ptr<FileEntity>&, bool) { }
    virtual void removingInternetHistory(const std::shared_ptr<FileEntity>&, bool) { }
    virtual void removingCookies(const std::shared_ptr<FileEntity>&, bool) { }
    virtual void removingDownload(const std::shared_ptr<FileEntity>&, bool) { }
    virtual void removingSession(const std::shared_ptr<FileEntity>&, bool) { }
    virtual void removingSitePreference(const std::shared_ptr<FileEntity>&, bool) { }
    virtual void removingFormValue(const std::shared_ptr<FileEntity>&, bool) { }
    virtual void removingSavedPasswords(const std::shared_ptr<FileEntity>&, bool) { }

    // A browser's clean did not reach its data (the browser runs, or its file
    // changed since the scan); its records stay as they were. Sent between
    // removeStart and removeComplete of that browser.
    virtual void removeRefused(qint64 /*browserType*/, const QString& /*message*/) { }
};
