/*
 * Splits the dialog into public calls, which the package downloader reaches through the static
 * instance, and private button handlers and animation steps. Copying is deleted because button,
 * tween and timer callbacks hold the object's address.
 */
#pragma once

#include <string>

#include "platform/engine/SceneNode.h"
#include "platform/tween/Sequence.h"

namespace brindle {

// The forced update dialog: owns the rest of a launch whose package is outdated.
class ForceUpdate {
public:
    static constexpr const char* TemplatePath = "Prefabs/UI/ForceUpdateUI/ForceUpdateUI";
    static constexpr const char* WebDownloadText = "官网下载";

    static ForceUpdate* instance;
    static ForceUpdate* Instance() { return instance; }

    // The pages Init opens the dialog's links on: Android's download page, iOS's store listing.
    ForceUpdate(std::string downloadPageURL, std::string storeListingURL);
    ~ForceUpdate();
    ForceUpdate(const ForceUpdate&) = delete;
    ForceUpdate& operator=(const ForceUpdate&) = delete;

    void Init();
    void OpenWaiting(int timeout);
    void CloseWaiting();
    void DownloadComplete();
    void ShowWebDownload(bool isShow);
    // Answers null before Init or when the template root has no ChildTools, so callers must test
    // the result.
    SceneNode* GetChild(const std::string& path) const;

    template <typename T>
    T* GetChildComponent(const std::string& path) const {
        SceneNode* child = GetChild(path);
        return child ? child->GetComponent<T>() : nullptr;
    }

    const std::string& Url() const { return url; }

private:
    void PlayStart();
    void StartSpinner();
    void SetWaitingShow(int index);
    void OnCancel();
    void OnConfirm();
    void OnWebDownload();
    void RemoveTimer();
    void SetActive(const std::string& path, bool active) const;

    SceneNode* go = nullptr;
    std::string downloadPageURL;
    std::string storeListingURL;
    // Empty until Init copies one of the two pages above into it.
    std::string url;
    SequencePtr sequence1;
    SequencePtr sequence2;
    // Id of the running timeout, or empty when there is none to remove.
    std::string timer;
    // Set when a download ends, whether it succeeded or not.
    bool isDownloadApk = false;
};

}  // namespace brindle
