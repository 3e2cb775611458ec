// hollowmarch-config-download: a developer tool that fetches the sheets of the newest version of
// a release from the configuration server and writes them as the copies shipped with the game.
// It runs blocking on the command line, outside the game and its frame loop.
//
//   HOLLOWMARCH_CONFIG_TOKEN=<api token> hollowmarch-config-download --server https://...
//       --release 1.5 [--path Configs]
//
// The token is read from the environment, so it does not show in the process list.
#include <cstdlib>
#include <iostream>
#include <string>

#include "config/config_module.h"
#include "config/serializer.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

int main(int argc, char** argv) {
    std::string server, release, path = "Configs";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--server" && hasValue)
            server = argv[++i];
        else if (a == "--release" && hasValue)
            release = argv[++i];
        else if (a == "--path" && hasValue)
            path = argv[++i];
        else {
            std::cerr << "usage: HOLLOWMARCH_CONFIG_TOKEN=<token> hollowmarch-config-download --server URL "
                         "--release MAJOR.MINOR [--path FOLDER]\n";
            return 2;
        }
    }
    const char* token = std::getenv("HOLLOWMARCH_CONFIG_TOKEN");
    if (server.empty() || release.empty() || !token || !*token) {
        std::cerr << "--server, --release and HOLLOWMARCH_CONFIG_TOKEN are needed\n";
        return 2;
    }
    engine::World::Reset();
    auto* module = engine::GameObject::Create("ConfigModule")->AddComponent<game::ConfigModule>();
    module->SetSerializer(std::make_shared<game::JsonLibrarySerializer>());
    module->SetWebServer(server);
    module->SetApiToken(token);
    module->SetGameConfigVersion(release);
    try {
        module->DownloadAllToResources(path);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    std::cout << "Sheets written to " << path << "\n";
    return 0;
}
