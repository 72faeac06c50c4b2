#pragma once
// Developer aid: key A writes what a camera drew into its render texture as a PNG file,
// "certificate.png" in the data folder. Developer builds only.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {
class Camera;
}

class renderImage2d : public engine::Component {
    ENGINE_COMPONENT(renderImage2d)
public:
    engine::Ref<engine::Camera> _cameraWithRendTexture;
    int _heightInPixelsOfCertificate = 1448;
    int boyut = 6200;

    static constexpr const char* kFileName = "certificate.png";

    // False (logged) when there is no picture to write or the file cannot be written.
    bool SaveCertificate();
    // Every transparent black pixel (squared channels summing below 1e-10) becomes the colour.
    static engine::Texture2D& FillInClear(engine::Texture2D& tex2D, const engine::Color& whatToFillWith);
    static std::string CertificatePath();

    void Update() override;
};
