/*
 * Copies a camera's render texture into a picture and writes it as a PNG file. SaveCertificate
 * runs the whole chain, from camera to target, pixels, picture and file, and stops with a log line
 * at the first link that fails. FillInClear is a separate helper that this chain does not call.
 */
#include "game/shell/renderImage2d.h"

#include "engine/content/Register.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderTextureReadback.h"
#include "engine/store/Paths.h"

ENGINE_REGISTER(renderImage2d) {
    t.Field("_cameraWithRendTexture", &renderImage2d::_cameraWithRendTexture)
        .Field("_heightInPixelsOfCertificate", &renderImage2d::_heightInPixelsOfCertificate)
        .Field("boyut", &renderImage2d::boyut);
}

std::string renderImage2d::CertificatePath() { return engine::Paths::PersistentData() + "/" + kFileName; }

void renderImage2d::Update() {
    // The build check guards only the key; SaveCertificate called directly works in other builds
    // too.
    if (engine::Application::isDebugBuild && engine::Input::GetKeyDown(engine::KeyCode::A)) SaveCertificate();
}

bool renderImage2d::SaveCertificate() {
    engine::Camera* cam = _cameraWithRendTexture.Get();
    const engine::RenderTexture* target = cam ? cam->targetTexture.get() : nullptr;
    if (!target) {
        engine::Log::Warning("[renderImage2d] The camera has no render texture to save.");
        return false;
    }
    auto pixels = engine::ReadRenderTexture(*target);
    if (!pixels) {
        engine::Log::Warning("[renderImage2d] The render texture has no picture in this run.");
        return false;
    }
    // Sized from the target because SetPixels hands over the whole picture at once. RGB24 has no
    // alpha channel, so transparency does not reach the file.
    engine::Texture2D picture(target->width, target->height, engine::TextureFormat::RGB24, false);
    picture.SetPixels(*pixels);
    std::string error;
    if (!engine::WritePng(CertificatePath(), picture, &error)) {
        engine::Log::Error("[renderImage2d] The certificate could not be written: " + error);
        return false;
    }
    engine::Log::Info("[renderImage2d] Certificate written to " + CertificatePath());
    return true;
}

engine::Texture2D& renderImage2d::FillInClear(engine::Texture2D& tex2D, const engine::Color& whatToFillWith) {
    for (int y = 0; y < tex2D.height(); ++y)
        for (int x = 0; x < tex2D.width(); ++x) {
            const engine::Color c = tex2D.GetPixel(x, y);
            // Alpha is part of the sum: (0, 0, 0, 0) gives 0 and is filled, while opaque black (0,
            // 0, 0, 1) gives 1 and stays. The texture is changed in place.
            if (glm::dot(c, c) < 1e-10f) tex2D.SetPixel(x, y, whatToFillWith);
        }
    return tex2D;
}
