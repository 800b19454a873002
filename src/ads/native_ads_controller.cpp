/*
 * Requests a native ad and shows it in the scene's widgets. The loader's events only store the ad
 * and set flags; Update later sees unifiedNativeAdLoaded, fills the widgets and reveals the panel.
 * adStatus keeps a second request from starting while one is under way.
 */
#include "ads/native_ads_controller.h"

#include "analytics/consent.h"
#include "platform/media/texture.h"

namespace game {

namespace sdk = platform::sdk;

namespace {
std::shared_ptr<platform::Sprite> SpriteOf(const sdk::AdImage& image) {
  // An ad may lack an image; the null result then leaves the widget without a sprite. A failed
  // load also gives null, but is logged.
  if (image.asset.empty()) return nullptr;
  platform::LoadContext ctx;
  ctx.file = "native ad";
  std::string error;
  auto sprite = platform::Assets::Load<platform::Sprite>(platform::Json(image.asset), ctx, &error);
  if (!sprite) platform::Log::Warning("native ad image \"{}\": {}", image.asset, error);
  return sprite;
}
}  // namespace

void Native_AdsController::Describe(platform::TypeInfo<Native_AdsController>& t) {
  t.field("unifiedNativeAdLoaded", &Native_AdsController::unifiedNativeAdLoaded)
      .field("mainImage", &Native_AdsController::mainImage)
      .field("headline", &Native_AdsController::headline)
      .field("text_btn", &Native_AdsController::text_btn)
      .field("adChoice", &Native_AdsController::adChoice)
      .field("mainBodyText", &Native_AdsController::mainBodyText)
      .field("nativePanel", &Native_AdsController::nativePanel)
      .field("adStatus", &Native_AdsController::adStatus);
  t.method("RequestNativeAd", &Native_AdsController::RequestNativeAd);
}

void Native_AdsController::OnEnable() {
  // The panel stays hidden until Update has filled it with a new ad.
  if (nativePanel) nativePanel->SetActive(false);
  if (adStatus != AdStatus::Progress) RequestNativeAd();
}

void Native_AdsController::RequestNativeAd() {
  // Leaves adStatus as it was, so a later showing of the panel asks again once consent is given.
  if (!consent::Given()) return;
  if (nativeAd) nativeAd->Destroy();
  adStatus = AdStatus::Progress;
  loader_ = std::make_shared<sdk::NativeAdLoader>(nativeAdsID.get());
  platform::Ref<Native_AdsController> self = this;
  loader_->OnNativeAdLoaded += [self](const std::shared_ptr<sdk::NativeAd>& ad) {
    Native_AdsController* c = self.get();
    if (!c) return;
    c->adStatus = AdStatus::Loaded;
    c->nativeAd = ad;
    c->unifiedNativeAdLoaded = true;
  };
  loader_->OnAdFailedToLoad += [self](const sdk::AdError&) {
    // Nothing is retried here, but leaving Progress lets the next OnEnable make a new request.
    if (Native_AdsController* c = self.get()) c->adStatus = AdStatus::Failed;
  };
  // Called after both handlers are attached, so that neither event can be missed.
  loader_->LoadAd(sdk::AdRequest::Builder().Build());
}

void Native_AdsController::Update() {
  if (!unifiedNativeAdLoaded) return;
  // Cleared first, so each loaded ad fills the widgets once rather than every frame.
  unifiedNativeAdLoaded = false;
  if (newNativeAd) newNativeAd->Destroy();
  newNativeAd = nativeAd;
  if (!newNativeAd) return;
  if (!newNativeAd->GetImages().empty() && mainImage) mainImage->sprite = SpriteOf(newNativeAd->GetImages().front());
  if (headline) headline->text = newNativeAd->GetHeadlineText();
  if (text_btn) {
    text_btn->text = newNativeAd->GetCallToActionText();
    // The click goes to the object holding the label, registered by name; a label without a parent
    // registers nothing.
    if (platform::Transform* parent = text_btn->transform().parent())
      newNativeAd->RegisterCallToActionObject(parent->gameObject().name());
  }
  if (adChoice) adChoice->sprite = SpriteOf(newNativeAd->GetAdChoicesLogo());
  if (mainBodyText) mainBodyText->text = newNativeAd->GetBodyText();
  if (nativePanel) nativePanel->SetActive(true);
}

}  // namespace game
