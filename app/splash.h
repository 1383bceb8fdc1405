#pragma once

#include <cstdint>

#include <QWidget>

class QLabel;

// The splash window: 777 x 503, no border, centred, fully transparent at first, one stretched
// picture. It fades in by steps of 2 on an opacity byte.
class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);

    // One fade step: sleep 5 ms, raise the opacity byte by 2 (wrapping within the byte), let
    // pending messages run.
    void SplashFadeStep();
    // The opacity byte, 0..255.
    std::uint8_t AlphaBlendValue() const { return m_alpha; }
    // Switches blending off: the window becomes fully opaque.
    void StopBlending();

    QLabel* imgSplash;

private:
    std::uint8_t m_alpha = 0;
};

inline constexpr int kSplashWidth = 777;
inline constexpr int kSplashHeight = 503;
// 127 fade steps of 5 ms from opacity 0 reach 254; then the picture stays for 2 seconds.
inline constexpr int kSplashFadeSteps = 127;
inline constexpr int kSplashFadeStepMs = 5;
inline constexpr int kSplashHoldMs = 2000;

// True unless the splash switch is exactly "nosplash".
bool ShouldShowSplash(const QString& splashSwitch);
// Creates the splash, fades it in, holds it and frees it.
void RunSplash();
