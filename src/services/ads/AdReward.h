#pragma once

#include <string>
#include <utility>

namespace CVAds {

/// What a rewarded video pays for a placement: an amount of a currency ("Lives", "Coins").
class IReward {
public:
    virtual ~IReward() = default;
    virtual double Amount() const = 0;
    virtual void Amount(double value) = 0;
    virtual const std::string& Currency() const = 0;
    virtual void Currency(std::string value) = 0;
};

class AdReward final : public IReward {
public:
    AdReward(double amount, std::string currency) : amount_(amount), currency_(std::move(currency)) {}

    double Amount() const override { return amount_; }
    void Amount(double value) override { amount_ = value; }
    const std::string& Currency() const override { return currency_; }
    void Currency(std::string value) override { currency_ = std::move(value); }

private:
    double amount_;
    std::string currency_;
};

}  // namespace CVAds
