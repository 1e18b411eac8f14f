// make-icons FOLDER: writes the page's icons into FOLDER from the program's own pixel art:
// gobix-16.png and gobix-32.png as drawn, gobix-192.png and gobix-512.png (for the web app
// manifest and phones' home screens) enlarged by pixel repetition. Run with node at build time.
#include <cstdio>
#include <exception>
#include <string>

#include "pictures/artwork.h"
#include "pictures/png.h"

namespace {

using gobix::pictures::Image;

Image enlarged(const Image& image, int k) {
    Image big(image.width * k, image.height * k, 0);
    for (int y = 0; y < big.height; ++y) {
        for (int x = 0; x < big.width; ++x) {
            big.pixel(x, y) = image.pixel(x / k, y / k);
        }
    }
    return big;
}

bool write(const std::string& path, const Image& image) {
    const std::string png = gobix::pictures::encode_png(image);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "make-icons: cannot write %s\n", path.c_str());
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-icons FOLDER\n");
        return 2;
    }
    try {
        const std::string folder = argv[1];
        const Image& icon = gobix::pictures::icon32();
        const bool ok = write(folder + "/gobix-16.png", gobix::pictures::icon16()) &&
                        write(folder + "/gobix-32.png", icon) &&
                        write(folder + "/gobix-192.png", enlarged(icon, 6)) &&
                        write(folder + "/gobix-512.png", enlarged(icon, 16));
        return ok ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-icons: %s\n", error.what());
        return 1;
    }
}
