set(decoderProcessors x86_64 AMD64 i686 i586 i486 i386 x86)
