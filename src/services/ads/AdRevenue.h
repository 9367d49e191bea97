#pragma once

#include <string>
#include <utility>

namespace CVAds {

/// The revenue of one paid advert impression, as the mediation platform reports it. Published
/// on the ads manager's revenue stream; read by the analytics facade.
class AdRevenue {
public:
    /// The ad mediation platform that reported it (a fixed text per manager).
    const std::string& Platform() const { return platform_; }
    void Platform(std::string value) { platform_ = std::move(value); }
    /// The ad network that served the impression.
    const std::string& Source() const { return source_; }
    void Source(std::string value) { source_ = std::move(value); }
    /// The advert format as the SDK names it.
    const std::string& Format() const { return format_; }
    void Format(std::string value) { format_ = std::move(value); }
    /// The ad unit's name.
    const std::string& UnitName() const { return unitName_; }
    void UnitName(std::string value) { unitName_ = std::move(value); }
    /// The currency of Revenue.
    const std::string& Currency() const { return currency_; }
    void Currency(std::string value) { currency_ = std::move(value); }
    /// What this impression earned, in Currency.
    double Revenue() const { return revenue_; }
    void Revenue(double value) { revenue_ = value; }

private:
    std::string platform_;
    std::string source_;
    std::string format_;
    std::string unitName_;
    std::string currency_;
    double revenue_ = 0;
};

}  // namespace CVAds
