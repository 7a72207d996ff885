set(decoderProcessors armv7l armv8l armv7 armhf arm)
