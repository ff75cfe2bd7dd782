#pragma once
#include <QString>

// Acting on the system: Finder and System Events requests, opening files,
// addresses and mail, revealing items, shell scripts and reachability (a facet
// of GeneralUtility). No value a caller passes ever becomes script text.
class GeneralUtilityActions {
public:
    static bool shutdownSystem();
    static bool restartSystem();
    static bool startFinder();
    static bool killFinder();
    static bool clearRecentApplications();
    static bool clearRecentDocuments();
    static bool clearRecentServers();
    static bool speedUpMail();

    static bool openTextFile(const QString& path);
    static bool openURL(const QString& url);
    static bool mailTo(const QString& address, const QString& withSubject, const QString& withContent);
    static bool selectFile(const QString& path);

    // System upkeep as administrator; the first command prompts while no
    // approval is held, and the first failure ends the sequence.
    static bool clearDNSCachesWithAuth(const QString& prompt);
    static bool rebuildSpotlightIndexWithAuth(const QString& prompt);
    static bool repairDiskPermissionsWithAuth(const QString& prompt);
    static bool verifyStartupDiskWithAuth(const QString& prompt);
    static bool rebuildLaunchServicesDatabaseWithAuth(const QString& prompt);

    // The script's output, "error code: <n>" when the root launch failed, or null
    // (no script, or the administrator prompt was cancelled).
    static QString invokingShellScriptAtPath(const QString& path, bool withRoot);
    static QString invokingShellScript(const QString& script, bool withRoot);

    static bool isInternetAvail();
    static bool checkSiteAvail(const QString& host);
};
