// The page's compressor, as web/node/loadModule.mjs gives it to the module.
Module['deflateSync'] = (data) => require('fflate').zlibSync(data, {level: 1});
